#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/platform/FreedMemory.h"
#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

// Every key below lives in a SecretBytes, which zeroes itself however the operation ends.

namespace quiventra {

namespace {

// The item rows made ready for decryption on the thread pool: all of opening them that needs no
// key, done while an unlock waits for its key.
QCoro::Task<SealedItems> sealed(CachedVault::Rows items) {
    QFuture<std::shared_ptr<SealedItems>> sealing =
        QtConcurrent::run([items] { return std::make_shared<SealedItems>(items); });
    const std::shared_ptr<SealedItems> made = co_await sealing;
    co_return std::move(*made);
}

} // namespace

QCoro::Task<> VaultClient::unlock(QString password) {
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    // The key is derived while the rest of the rows comes in; should they bring other settings for
    // it, it is derived again with theirs.
    Account account = m_cache->account;
    QCoro::Task<VaultCrypto::Subkeys> deriving = whileAlive(this, KeyChecks::derive(password, account));
    QCoro::Task<> reading = awaitFullRead();
    co_await reading;
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn); // logged out meanwhile, or the rows did not read
    const qint64 generation = m_generation;
    QCoro::Task<SealedItems> sealing = whileAlive(this, sealed(m_cache->items));
    VaultCrypto::Subkeys keys = co_await deriving;
    if (m_cache && (m_cache->account.salt != account.salt || m_cache->account.kdf != account.kdf)) {
        account = m_cache->account;
        QCoro::Task<VaultCrypto::Subkeys> again =
            whileAlive(this, KeyChecks::derive(std::move(password), account));
        keys = co_await again;
    }
    SealedItems items = co_await sealing;
    if (m_state != State::locked || !unchangedSince(generation))
        throw VaultError(VaultError::Code::notLoggedIn);
    account = m_cache->account;

    SecretBytes vaultKey;
    try {
        vaultKey = VaultCrypto::open(keys.kek, account.protectedVaultKey, AD::vaultKey);
    } catch (const CryptoError&) {
        throw VaultError(VaultError::Code::wrongPassword);
    }
    // Sign-in accepts only a 32-byte account key; a shorter or longer one cannot be this account's.
    if (vaultKey.size() != VaultCrypto::keyBytes)
        throw VaultError(VaultError::Code::wrongPassword);
    QCoro::Task<> finishing = finishUnlock(std::move(vaultKey), generation, std::move(items));
    co_await finishing;
}

QCoro::Task<> VaultClient::unlockWithBiometrics(QString reason) {
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    QCoro::Task<> reading = awaitFullRead();
    co_await reading;
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    const qint64 generation = m_generation;
    const CachedVault snapshot = *m_cache;
    const QString accountID = snapshot.account.id;
    const std::shared_ptr<BiometricKeyStore> store = m_configuration.biometrics;
    QCoro::Task<SealedItems> sealing = whileAlive(this, sealed(snapshot.items));

    SecretBytes key;
    try {
        QCoro::Task<SecretBytes> retrieval = whileAlive(this, store->retrieve(accountID, std::move(reason)));
        key = co_await retrieval;
    } catch (const BiometricKeyError& error) {
        if (error.code() == BiometricKeyError::Code::notFound)
            assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
        throw;
    }
    SealedItems items = co_await sealing;
    if (m_state != State::locked || !unchangedSince(generation))
        throw VaultError(VaultError::Code::notLoggedIn);

    if (key.size() != VaultCrypto::keyBytes || !KeyChecks::keyOpensVault(key, snapshot)) {
        key.wipe();
        const QFuture<void> removal = removeKeyInBackground(store, accountID);
        assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
        co_await removal;
        throw BiometricKeyError(BiometricKeyError::Code::notFound);
    }
    QCoro::Task<> finishing = finishUnlock(std::move(key), generation, std::move(items));
    co_await finishing;
}

QCoro::Task<> VaultClient::finishUnlock(SecretBytes key, qint64 generation, SealedItems sealed) {
    if (!m_cache)
        co_return;
    std::optional<QString> token;
    if (!m_configuration.offlineOnly) {
        const QString accountID = m_cache->account.id;
        if (m_cache->sealedSession)
            token = KeyChecks::openSession(*m_cache->sealedSession, key, accountID);
        if (!token) {
            // The keyring may ask the user first; the engine stays locked while it waits.
            QCoro::Task<std::optional<QString>> loading =
                whileAlive(this, m_configuration.tokens->load(accountID));
            token = co_await loading;
            if (m_state != State::locked || !unchangedSince(generation) || !m_cache)
                throw VaultError(VaultError::Code::notLoggedIn);
        }
        // A cache written by an earlier version may still hold the token in clear; storage never
        // writes it back.
        if (!token)
            token = m_cache->sessionToken;
    }
    m_vaultKey = std::move(key);
    m_token = token;
    if (token)
        m_signOutToken = token;
    assign(m_needsSignIn, !m_configuration.offlineOnly && !token, &VaultClient::needsSignInChanged);
    decryptAll(ItemChanges::reset, std::move(sealed));
    FreedMemory::returnToSystem(); // what the rows' read and the decryption pool left behind
    assign(m_state, State::unlocked, &VaultClient::stateChanged);
    tellOfUnreadableHeldWrites();
}

} // namespace quiventra
