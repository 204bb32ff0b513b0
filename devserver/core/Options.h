#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

enum class Registration { open, invite, closed };

struct Options {
    std::string host = "127.0.0.1";
    int port = 8686;
    std::string dataPath;
    Registration registration = Registration::open;
    bool verifyEmail = false;
    bool testHooks = false;
    // Given by the test harness in the environment at each start; every hook request carries it.
    std::string testHookSecret;
    std::int64_t requestTimeoutMs = 10000; // from a request's first byte to its last
    std::vector<std::string> inviteCodes;
};

// The environment variable that holds the test hooks' secret, and the header hook requests send it in.
inline constexpr const char* testHookSecretVariable = "QUIVENTRA_TEST_HOOK_SECRET";
inline constexpr const char* testHookSecretHeader = "X-Test-Hook-Secret";
inline constexpr std::size_t testHookSecretMinLength = 32;

// Reads the command line (and, with --test-hooks, the hooks' secret from the environment); on a mistake
// returns nothing and sets error to a one-line explanation.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

// Only loopback hosts are accepted: the server speaks plain HTTP and must not be reachable from
// another machine.
bool isLoopbackHost(const std::string& host);

// Invite codes compare as the client sends them: blanks and hyphens removed, upper case.
std::string normalizedInviteCode(const std::string& code);

const char* registrationName(Registration mode);

} // namespace devserver
