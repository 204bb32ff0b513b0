#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quiventra::test {

// Runs quiventra-devserver for one test: on 127.0.0.1 with a free port, the test hooks on (with a
// new secret at each start, which every request to a /__test path carries) and a fresh data file
// in a temporary directory of its own. The destructor stops the server and
// removes the directory; should the test process die first, the server is stopped as well (create
// the fixture on the thread that outlives it, as the test body's does). Hook helpers throw
// std::runtime_error when the server refuses them.
class DevServerProcess {
public:
    struct Options {
        std::string registration = "open"; // open, invite or closed
        bool verifyEmail = false;
        bool testHooks = true;
        std::vector<std::string> inviteCodes;
        std::vector<std::string> extraArguments;
        std::string executable = {}; // the server built here when empty
    };

    struct Reply {
        int status = 0;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string header(const std::string& name) const; // first match, any letter case; empty when none
    };

    DevServerProcess();
    explicit DevServerProcess(Options options);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // "http://127.0.0.1:PORT", without a trailing slash; the API lives under /api/v1.
    std::string baseUrl() const;
    int port() const { return port_; }
    std::string dataFile() const;
    // Everything the server wrote to its log (stderr) so far, e-mail codes included.
    std::string log() const;

    // How the server ended when stopped: how long after SIGTERM, and whether by itself with status 0.
    struct Ending {
        std::chrono::milliseconds took{0};
        bool clean = true;
    };

    // Stops the server and starts it again on the same data file (the port may change).
    void restart();
    // Sends SIGTERM and waits for the server to end, killing it after 10 s; nothing when not running.
    Ending stop();
    int pid() const { return pid_; }
    // The secret the hooks of this start answer to, sent in the header testHookSecretHeader.
    const std::string& testHookSecret() const { return testHookSecret_; }
    static constexpr const char* testHookSecretHeader = "X-Test-Hook-Secret";

    // Plain HTTP to any path of the server; body is sent as application/json when not empty. A
    // request to a /__test path carries the hooks' secret.
    Reply request(const std::string& method, const std::string& path, const std::string& body = {},
                  const std::string& bearerToken = {}) const;

    // The test hooks (see devserver/README.md for their JSON).
    std::string outbox() const; // {"mail": [...]}
    std::optional<std::string> lastEmailCode(const std::string& email) const;
    void clearOutbox() const;
    void scriptReply(const std::string& specJson) const; // POST /__test/script
    void clearScripts() const;
    std::string requestLog() const; // {"requests": [...]}
    void clearRequestLog() const;
    std::string createAgent(const std::string& specJson) const; // returns the agent id
    std::string insertRow(const std::string& specJson) const;   // returns the reply JSON
    void rollback(const std::string& email, long long revision) const;
    void revokeToken(const std::string& token) const;
    void advanceClock(long long seconds) const;
    Reply hook(const std::string& method, const std::string& path, const std::string& body = {}) const;

private:
    void start();

    Options options_;
    std::string directory_;
    int pid_ = -1;
    int stdoutFd_ = -1;
    int port_ = 0;
    std::string testHookSecret_;
};

} // namespace quiventra::test
