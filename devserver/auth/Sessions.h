#pragma once

#include "devserver/store/Accounts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// A signed-in session as the account's list of devices shows it.
struct Device {
    std::string id;
    std::string name;
    std::string type;
    std::string createdAt;
    std::string lastSeenAt;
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

// The account's signed-in sessions in the order they were made: those made within one millisecond
// of the clock keep their insertion order, not the order of their random ids.
std::vector<Device> devices(ServerState& state, const std::string& accountId);
// Signs that device of the account out; false when the account has no such device.
bool endDevice(ServerState& state, const std::string& accountId, const std::string& deviceId);

} // namespace Sessions
} // namespace devserver
