#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Database;

// One stored row: an item, a folder or a vault. A deleted row stays as a tombstone without data.
struct Row {
    std::string kind; // "item", "folder" or "vault"
    std::string id;
    std::int64_t revision = 0;
    bool deleted = false;
    std::optional<std::string> data;
    std::optional<std::string> vaultId; // none: the default vault
    std::optional<std::string> protectedKey;
    std::string updatedAt;
};

namespace Rows {

std::optional<Row> find(Database& db, const std::string& accountId, const std::string& kind,
                        const std::string& id);
void save(Database& db, const std::string& accountId, const Row& row);
nlohmann::json toJson(const Row& row);

// Rows with a revision above `since`, in revision order, at most `limit` + 1 of them.
std::vector<Row> since(Database& db, const std::string& accountId, std::int64_t since, std::int64_t limit);

// Bytes of data and protected keys held by the account's live rows.
std::int64_t usedBytes(Database& db, const std::string& accountId);

bool isLiveVault(Database& db, const std::string& accountId, const std::string& vaultId);

// Tombstones the vault's items and folders, each at a new revision, and removes the vault from
// every agent's vault list.
void deleteVaultContents(Database& db, const std::string& accountId, const std::string& vaultId,
                         const std::string& now);

} // namespace Rows
} // namespace devserver
