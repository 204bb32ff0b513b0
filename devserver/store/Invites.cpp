/*
 * Looks up invite codes and records which account used one; a code counts as unused while its
 * used_by is NULL.
 */
#include "devserver/store/Invites.h"

#include "devserver/store/Database.h"

namespace devserver::Invites {

bool isUnused(Database& db, const std::string& code) {
    Statement s(db, "SELECT used_by FROM invites WHERE code = ?");
    s.bind(1, code);
    return s.step() && !s.optionalText(0);
}

// Overwrites an earlier user without complaint, so check isUnused first.
void markUsed(Database& db, const std::string& code, const std::string& accountId) {
    Statement(db, "UPDATE invites SET used_by = ? WHERE code = ?").bind(1, accountId).bind(2, code).run();
}

} // namespace devserver::Invites
