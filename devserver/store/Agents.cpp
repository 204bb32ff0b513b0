/*
 * Lists an account's agents and revokes them by setting a flag, so a revoked agent still turns up
 * in the list.
 */
#include "devserver/store/Agents.h"

#include "devserver/store/Database.h"

namespace devserver::Agents {

std::vector<Agent> ofAccount(Database& db, const std::string& accountId) {
    Statement s(db, "SELECT id, name, permission, expires_at, vault_ids, created_at, last_used_at, revoked "
                    "FROM agents WHERE account_id = ? ORDER BY created_at, rowid");
    s.bind(1, accountId);
    std::vector<Agent> found;
    while (s.step())
        found.push_back({s.text(0), s.text(1), s.text(2), s.optionalText(3), nlohmann::json::parse(s.text(4)),
                         s.text(5), s.optionalText(6), s.integer(7) != 0});
    return found;
}

// Matching on the account too keeps one account from revoking another's agent. SQLite counts
// matched rows even if the value stays the same, so revoking twice returns true again.
bool revoke(Database& db, const std::string& accountId, const std::string& id) {
    Statement(db, "UPDATE agents SET revoked = 1 WHERE id = ? AND account_id = ?")
        .bind(1, id)
        .bind(2, accountId)
        .run();
    return db.changes() > 0;
}

} // namespace devserver::Agents
