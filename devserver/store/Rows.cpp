/*
 * Stores an account's rows, each under a revision number, and keeps deleted ones as markers so
 * that reading by revision also reports deletions. save writes the revision it is given, so a new
 * one has to be drawn from Accounts::nextRevision first, as deleteVaultContents does. No function
 * here opens a transaction; a change of several steps is all or nothing only if the caller wraps
 * it in one.
 */
#include "devserver/store/Rows.h"

#include "devserver/store/Accounts.h"
#include "devserver/store/Database.h"

namespace devserver::Rows {

namespace {

// read relies on this order.
constexpr const char* columns = "kind, id, revision, deleted, data, vault_id, protected_key, updated_at";

Row read(const Statement& s) {
    Row row;
    row.kind = s.text(0);
    row.id = s.text(1);
    row.revision = s.integer(2);
    row.deleted = s.integer(3) != 0;
    row.data = s.optionalText(4);
    row.vaultId = s.optionalText(5);
    row.protectedKey = s.optionalText(6);
    row.updatedAt = s.text(7);
    return row;
}

} // namespace

// Deleted rows are found too, so callers that want live ones must test `deleted`, as isLiveVault
// does.
std::optional<Row> find(Database& db, const std::string& accountId, const std::string& kind,
                        const std::string& id) {
    const std::string sql =
        std::string("SELECT ") + columns + " FROM rows WHERE account_id = ? AND kind = ? AND id = ?";
    Statement s(db, sql.c_str());
    s.bind(1, accountId).bind(2, kind).bind(3, id);
    if (!s.step())
        return std::nullopt;
    return read(s);
}

// Every column but the key is overwritten, so an optional field left empty in `row` clears the
// stored value instead of keeping it.
void save(Database& db, const std::string& accountId, const Row& row) {
    // An update in place, not a replacement, so the triggers that keep accounts.used_bytes see it.
    Statement s(db,
                "INSERT INTO rows (account_id, kind, id, revision, deleted, data, vault_id, protected_key, "
                "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, kind, id) DO UPDATE "
                "SET revision = excluded.revision, deleted = excluded.deleted, data = excluded.data, "
                "vault_id = excluded.vault_id, protected_key = excluded.protected_key, "
                "updated_at = excluded.updated_at");
    s.bind(1, accountId).bind(2, row.kind).bind(3, row.id).bind(4, row.revision);
    s.bind(5, std::int64_t(row.deleted)).bind(6, row.data).bind(7, row.vaultId).bind(8, row.protectedKey);
    s.bind(9, row.updatedAt).run();
}

// Absent fields are left out rather than sent as null. The kind is not included either, so the
// caller has to convey it.
nlohmann::json toJson(const Row& row) {
    nlohmann::json out = {
        {"id", row.id}, {"revision", row.revision}, {"deleted", row.deleted}, {"updatedAt", row.updatedAt}};
    if (row.data)
        out["data"] = *row.data;
    if (row.vaultId)
        out["vaultId"] = *row.vaultId;
    if (row.protectedKey)
        out["protectedKey"] = *row.protectedKey;
    return out;
}

std::vector<Row> since(Database& db, const std::string& accountId, std::int64_t since, std::int64_t limit) {
    const std::string sql = std::string("SELECT ") + columns +
                            " FROM rows WHERE account_id = ? AND revision > ? ORDER BY revision LIMIT ?";
    Statement s(db, sql.c_str());
    // Asks for one row more than the limit, which tells the caller whether more remain: with a
    // limit of 100, 101 rows mean another page, which starts after the revision of the 100th.
    s.bind(1, accountId).bind(2, since).bind(3, limit + 1);
    std::vector<Row> rows;
    while (s.step())
        rows.push_back(read(s));
    return rows;
}

std::int64_t usedBytes(Database& db, const std::string& accountId) {
    Statement s(db, "SELECT used_bytes FROM accounts WHERE id = ?");
    s.bind(1, accountId);
    return s.step() ? s.integer(0) : 0;
}

// False for a vault that never existed as well as for a deleted one.
bool isLiveVault(Database& db, const std::string& accountId, const std::string& vaultId) {
    const auto vault = find(db, accountId, "vault", vaultId);
    return vault && !vault->deleted;
}

void deleteVaultContents(Database& db, const std::string& accountId, const std::string& vaultId,
                         const std::string& now) {
    // The rows are gathered first and the query ends with its block, so the saves below do not
    // change a table that is still being read.
    std::vector<Row> contents;
    {
        const std::string sql =
            std::string("SELECT ") + columns +
            " FROM rows WHERE account_id = ? AND vault_id = ? AND deleted = 0 ORDER BY revision";
        Statement s(db, sql.c_str());
        s.bind(1, accountId).bind(2, vaultId);
        while (s.step())
            contents.push_back(read(s));
    }
    for (Row& row : contents) {
        // Each row gets a revision of its own, in the old order: rows at 4 and 7 of an account at
        // 9 move to 10 and 11. With a shared number, a page of `since` could end between two rows
        // and the next would skip the second.
        row.revision = Accounts::nextRevision(db, accountId);
        row.deleted = true;
        // The contents go but the vault id stays, so the marker still tells which vault the row
        // was in.
        row.data.reset();
        row.protectedKey.reset();
        row.updatedAt = now;
        save(db, accountId, row);
    }
    // Agents hold their vaults as a JSON array, which is filtered here rather than in SQL; again
    // the reading ends before the updates start.
    std::vector<std::pair<std::string, nlohmann::json>> agents;
    {
        Statement s(db, "SELECT id, vault_ids FROM agents WHERE account_id = ?");
        s.bind(1, accountId);
        while (s.step())
            agents.emplace_back(s.text(0), nlohmann::json::parse(s.text(1)));
    }
    for (auto& [id, vaults] : agents) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& v : vaults)
            if (v != vaultId)
                kept.push_back(v);
        // Only agents that lost a vault are written: ["a","b"] without "b" leaves one entry of
        // two, so it is stored. An agent whose last vault goes stays, with an empty array.
        if (kept.size() != vaults.size())
            Statement(db, "UPDATE agents SET vault_ids = ? WHERE id = ?")
                .bind(1, kept.dump())
                .bind(2, id)
                .run();
    }
}

} // namespace devserver::Rows
