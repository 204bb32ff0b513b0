#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/engine/cache/CachedVault.h"

// What a sync takes of the server's account into the cached one.
namespace quiventra::AccountRefresh {

// Takes what the server's account of the same id says and the cache does not hold yet: the
// two-factor flag, and the salt, hashing settings and sealed vault key of a master-password change
// this device sent without hearing the answer (after which no change waits any more). Other
// password fields are never taken: a sealed key this device did not make is not known to hold its
// vault key, and settings weaker than a sign-in accepts would weaken the password. Nothing else is
// taken (the address, the creation time). Whether the cached account changed.
bool take(CachedVault& cache, const Account& server);

} // namespace quiventra::AccountRefresh
