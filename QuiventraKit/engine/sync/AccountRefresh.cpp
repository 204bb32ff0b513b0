/*
 * Updates the cached account from the server's copy and reports whether it changed. The two-factor
 * flag is taken whenever the ids match; the password fields must first match a change in the
 * unanswered list and pass the sign-in check on their hashing settings.
 */
#include "QuiventraKit/engine/sync/AccountRefresh.h"

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"

#include <algorithm>

namespace quiventra::AccountRefresh {

namespace {

bool samePassword(const Account& a, const Account& b) {
    return a.salt == b.salt && a.kdf == b.kdf && a.protectedVaultKey == b.protectedVaultKey;
}

bool signInAccepts(const KdfParams& kdf) {
    try {
        VaultCrypto::assertKdfAllowed(kdf);
        return true;
    } catch (const CryptoError&) {
        return false;
    }
}

} // namespace

bool take(CachedVault& cache, const Account& server) {
    Account& account = cache.account;
    if (server.id != account.id)
        return false;
    const Account before = account;
    account.twoFactorEnabled = server.twoFactorEnabled;
    const QList<Account>& sent = cache.unansweredPasswordChanges;
    const bool changedHere = std::any_of(sent.begin(), sent.end(),
                                         [&](const Account& change) { return samePassword(change, server); });
    // The three fields move together, since the sealed key belongs with its salt and settings. If
    // they already match, the list of unanswered changes is left as it is.
    if (!samePassword(account, server) && changedHere && signInAccepts(server.kdf)) {
        account.salt = server.salt;
        account.kdf = server.kdf;
        account.protectedVaultKey = server.protectedVaultKey;
        cache.unansweredPasswordChanges.clear();
    }
    return !(account == before);
}

} // namespace quiventra::AccountRefresh
