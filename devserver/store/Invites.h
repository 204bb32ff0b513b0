#pragma once

#include <string>

namespace devserver {

class Database;

// The invite codes that open registration where it is by invite or closed; each opens it once.
namespace Invites {

// Whether `code` (as normalizedInviteCode gives it) is one of the server's and not used yet.
bool isUnused(Database& db, const std::string& code);
void markUsed(Database& db, const std::string& code, const std::string& accountId);

} // namespace Invites
} // namespace devserver
