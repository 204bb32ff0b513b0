// Changing the master password and deleting the account. Both prove the password on the device
// first; every derived key lives in a SecretBytes and is zeroed before the request goes, so that
// what waits for the server's reply is the request and nothing else secret.
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/KeyChecks.h"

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

// Whether a change that failed so may still have reached the server: its answer was lost on the
// way, or the server failed after it may have stored it. A refusal, or a failure before sending, did
// not.
bool mayHaveBeenStored(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.isNetwork() || error.status() >= 500;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<> VaultClient::changePassword(QString current, QString newPassword) {
    const ActiveSession session = requireSession();
    if (!m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (newPassword.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    const Account account = m_cache->account;
    QCoro::Task<QString> proving = provePassword(std::move(current), session);
    QString currentAuthKey = co_await proving;

    Account renewed = account;
    renewed.kdf = raisedKdf(account.kdf);
    renewed.salt = Base64URL::encode(VaultCrypto::randomSalt());
    QString newAuthKey;
    {
        // The new keys, and the finished derivation's frame with them, go as this block ends: the
        // request waits with what it sends only.
        QCoro::Task<VaultCrypto::Subkeys> deriving =
            whileAlive(this, KeyChecks::derive(std::move(newPassword), renewed));
        const VaultCrypto::Subkeys newKeys = co_await deriving;
        requireCurrent(session);
        // The vault key itself stays: biometric unlock and the sealed session keep working.
        renewed.protectedVaultKey = VaultCrypto::seal(newKeys.kek, m_vaultKey.view(), AD::vaultKey);
        newAuthKey = Base64URL::encode(newKeys.authKey.view());
    }
    // Kept until an answer says whether the server took it: were the answer lost after the server
    // stored the change, the next sync finds it in the server's account (AccountRefresh).
    m_cache->unansweredPasswordChanges.append(renewed);
    saveCache();
    const auto ofThisAccount = [this, &account] {
        return m_cache && m_cache->account.id == account.id;
    };
    QCoro::Task<> request = authorized<void>(RequestScope::confirm, [&] {
        return serverClient().changePassword(session.token, std::move(currentAuthKey), std::move(newAuthKey),
                                             renewed.salt, renewed.kdf, renewed.protectedVaultKey);
    });
    try {
        co_await request;
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (!mayHaveBeenStored(std::current_exception()) && ofThisAccount()) {
            m_cache->unansweredPasswordChanges.removeOne(renewed);
            saveCache();
        }
        throw;
    }

    // The server now knows only the new password. Even when the vault locked meanwhile, or the
    // account was signed out and in again, the device must take the new salt, settings and sealed
    // key, or only the old password would unlock it; another account signed in by now keeps its own.
    if (ofThisAccount()) {
        m_cache->account.salt = renewed.salt;
        m_cache->account.kdf = renewed.kdf;
        m_cache->account.protectedVaultKey = renewed.protectedVaultKey;
        m_cache->unansweredPasswordChanges.clear(); // an earlier one the server held is replaced
        assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
        saveCache();
    }
}

QCoro::Task<> VaultClient::deleteAccount(QString password) {
    const ActiveSession session = requireSession();
    QCoro::Task<QString> proving = provePassword(std::move(password), session);
    QString authKey = co_await proving;
    const QString accountID = m_cache->account.id;
    QCoro::Task<> request = authorized<void>(RequestScope::confirm, [&] {
        return serverClient().deleteAccount(session.token, std::move(authKey));
    });
    co_await request;
    // The account is gone on the server: its data leaves the device whether the vault locked or the
    // account signed in again meanwhile. Another account signed in by now keeps all of its own.
    if (!m_cache || m_cache->account.id != accountID)
        co_return;
    clearLocalData();
    const QFuture<void> keyRemoval = m_biometricKeyRemoval;
    co_await keyRemoval;
}

QCoro::Task<QString> VaultClient::provePassword(QString password, const ActiveSession& session) {
    if (!m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    QCoro::Task<VaultCrypto::Subkeys> proving =
        whileAlive(this, KeyChecks::verifiedKeys(std::move(password), m_cache->account, m_vaultKey.clone()));
    const VaultCrypto::Subkeys keys = co_await proving;
    requireCurrent(session);
    co_return Base64URL::encode(keys.authKey.view());
}

} // namespace quiventra
