#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Database;
struct ServerState;

struct Account {
    std::string id;
    std::string email;
    std::string authSalt; // per-account key of the authentication-key hash (base64url)
    std::string authHash; // HMAC-SHA256 of the authentication key (base64url)
    std::string salt;     // the client's key-derivation salt, as sent
    nlohmann::json kdf;
    std::string protectedVaultKey;
    bool twoFactor = false;
    std::optional<std::string> totpSecret;  // base32
    std::optional<std::string> totpPending; // base32, between setup and enable
    bool emailVerified = false;
    std::string createdAt;
};

namespace Accounts {

// Addresses compare trimmed and in lower case.
std::string normalizedEmail(const std::string& email);

std::optional<Account> byEmail(Database& db, const std::string& email);
std::optional<Account> byId(Database& db, const std::string& id);
nlohmann::json toJson(const Account& account);

// Stores a new account and, with `invite`, marks that invite code as used by it: both or neither.
void create(Database& db, const Account& account, const std::optional<std::string>& invite);
// Stores the account's new password: its authentication salt and hash, key-derivation salt and
// settings and protected vault key. Every session of the account but `keptSessionId` ends with it
// (the other devices and any pending e-mail confirmation): both or neither.
void changePassword(Database& db, const Account& account, const std::string& keptSessionId);
// Removes the account and everything of it.
void remove(Database& db, const std::string& accountId);

std::string newAuthSalt();
std::string hashAuthKey(const std::string& authSalt, const std::string& authKey);
bool authKeyMatches(const Account& account, const std::string& authKey);

// Hash of a short secret of the account (recovery and e-mail codes), keyed by the server secret
// and bound to the account, so it survives a password change.
std::string hashAccountSecret(const std::string& serverSecret, const Account& account,
                              const std::string& secret);

// Raises the account's revision counter and returns the new value.
std::int64_t nextRevision(Database& db, const std::string& accountId);
std::int64_t currentRevision(Database& db, const std::string& accountId);

} // namespace Accounts
} // namespace devserver
