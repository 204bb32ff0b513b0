#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Database;

// An agent the account connected: a program that reads or writes some of its vaults with a token
// of its own. A revoked one stays, marked as revoked.
struct Agent {
    std::string id;
    std::string name;
    std::string permission;
    std::optional<std::string> expiresAt;
    nlohmann::json vaultIds; // an array of vault ids
    std::string createdAt;
    std::optional<std::string> lastUsedAt;
    bool revoked = false;
};

namespace Agents {

// The account's agents in the order they were made: those made within one millisecond of the clock
// keep their insertion order, not the order of their random ids.
std::vector<Agent> ofAccount(Database& db, const std::string& accountId);
// Marks that agent of the account as revoked; false when the account has no such agent.
bool revoke(Database& db, const std::string& accountId, const std::string& id);

} // namespace Agents
} // namespace devserver
