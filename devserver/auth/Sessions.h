#pragma once

#include "devserver/store/Accounts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct Call;
struct ServerState;

// A signed-in device ("session") or a pending e-mail confirmation ("verification"). Only the
// SHA-256 of the bearer token is stored.
struct Session {
    std::string id;
    std::string accountId;
    std::string kind;
};

// A live session with the account it belongs to.
struct SignedInAccount {
    Session session;
    Account account;
};

namespace Sessions {

inline constexpr const char* signedIn = "session";
inline constexpr const char* verification = "verification";
inline constexpr std::int64_t verificationLifetimeMs = 3600 * 1000;

// Returns the new bearer token.
std::string create(ServerState& state, const std::string& accountId, const char* kind,
                   const std::string& deviceName, const std::string& deviceType,
                   std::optional<std::int64_t> expiresMs = std::nullopt);

std::optional<Session> find(ServerState& state, const std::string& token);

// The caller's live session of the given kind, else 401 "unauthorized". A signed-in session's
// last-seen time is brought up to date.
Session require(Call& call, const char* kind = signedIn);
// The caller's live session of the given kind with its account; 401 "unauthorized" when either is
// missing. Every route that acts on the caller's account starts here.
SignedInAccount requireAccount(Call& call, const char* kind = signedIn);

void end(ServerState& state, const std::string& sessionId);
bool endByToken(ServerState& state, const std::string& token);

} // namespace Sessions
} // namespace devserver
