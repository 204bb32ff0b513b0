// Changing the master password and deleting the account. Both prove the password on the device
// first; every derived key lives in a SecretBytes of this frame and is zeroed however it ends.
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/KeyChecks.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"

#include <QCoroFuture>
#include <algorithm>

namespace quiventra {

namespace {

// The account keeps its own hashing settings for a new password, but never below the defaults.
KdfParams raisedKdf(const KdfParams& current) {
    const KdfParams floor = KdfParams::defaults();
    return {KdfParams::argon2id13(), std::max(current.opslimit, floor.opslimit),
            std::max(current.memlimit, floor.memlimit)};
}

} // namespace

QCoro::Task<> VaultClient::changePassword(QString current, QString newPassword) {
    const ActiveSession session = requireSession();
    if (!m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (newPassword.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    const Account account = m_cache->account;

    QCoro::Task<VaultCrypto::Subkeys> proving =
        whileAlive(this, KeyChecks::verifiedKeys(std::move(current), account, m_vaultKey.clone()));
    const VaultCrypto::Subkeys currentKeys = co_await proving;

    Account renewed = account;
    renewed.kdf = raisedKdf(account.kdf);
    renewed.salt = Base64URL::encode(VaultCrypto::randomSalt());
    QCoro::Task<VaultCrypto::Subkeys> deriving =
        whileAlive(this, KeyChecks::derive(std::move(newPassword), renewed));
    const VaultCrypto::Subkeys newKeys = co_await deriving;
    requireCurrent(session);
    // The vault key itself stays: biometric unlock and the sealed session keep working.
    renewed.protectedVaultKey = VaultCrypto::seal(newKeys.kek, m_vaultKey.view(), AD::vaultKey);
    QCoro::Task<> request = authorized<void>(RequestScope::confirm, [&] {
        return serverClient().changePassword(session.token, Base64URL::encode(currentKeys.authKey.view()),
                                             Base64URL::encode(newKeys.authKey.view()), renewed.salt,
                                             renewed.kdf, renewed.protectedVaultKey);
    });
    co_await request;

    // The server now knows only the new password. Even when the vault locked meanwhile, the device
    // must take the new salt, settings and sealed key, or only the old password would unlock it.
    if (m_cache && m_cache->account.id == account.id) {
        m_cache->account.salt = renewed.salt;
        m_cache->account.kdf = renewed.kdf;
        m_cache->account.protectedVaultKey = renewed.protectedVaultKey;
        assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
        saveCache();
    }
}

QCoro::Task<> VaultClient::deleteAccount(QString password) {
    const ActiveSession session = requireSession();
    QCoro::Task<VaultCrypto::Subkeys> proving = provePassword(std::move(password), session);
    const VaultCrypto::Subkeys keys = co_await proving;
    QCoro::Task<> request = authorized<void>(RequestScope::confirm, [&] {
        return serverClient().deleteAccount(session.token, Base64URL::encode(keys.authKey.view()));
    });
    co_await request;
    clearLocalData();
    const QFuture<void> keyRemoval = m_biometricKeyRemoval;
    co_await keyRemoval;
}

QCoro::Task<VaultCrypto::Subkeys> VaultClient::provePassword(QString password, const ActiveSession& session) {
    if (!m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    QCoro::Task<VaultCrypto::Subkeys> proving =
        whileAlive(this, KeyChecks::verifiedKeys(std::move(password), m_cache->account, m_vaultKey.clone()));
    VaultCrypto::Subkeys keys = co_await proving;
    requireCurrent(session);
    co_return keys;
}

} // namespace quiventra
