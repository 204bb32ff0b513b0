/*
 * Opens a locked vault on the device, with the master password or with a key from the biometric
 * store. Both ways first wait for the cached rows to be read, obtain a candidate key, prove that
 * it fits the cached account and hand it to finishUnlock. Each wait can be overtaken by a logout
 * or another unlock, so state and generation are checked again before the key is used.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/KeyChecks.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/platform/FreedMemory.h"
#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/SessionTokenStore.h"

// Every key below lives in a SecretBytes, which zeroes itself however the operation ends.

namespace quiventra {

QCoro::Task<> VaultClient::unlock(QString password) {
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    QCoro::Task<> reading = awaitFullRead();
    co_await reading;
    if (m_state != State::locked || !m_cache)
        throw VaultError(VaultError::Code::notLoggedIn); // logged out meanwhile, or the rows did not read
    // Taken after the read and with no await before the account is copied, so the two belong
    // together and any later change shows up in the check after the derivation.
    const qint64 generation = m_generation;
    const Account account = m_cache->account;

    QCoro::Task<VaultCrypto::Subkeys> deriving =
        whileAlive(this, KeyChecks::derive(std::move(password), account));
    const VaultCrypto::Subkeys keys = co_await deriving;
    if (m_state != State::locked || !unchangedSince(generation))
        throw VaultError(VaultError::Code::notLoggedIn);

    SecretBytes vaultKey;
    try {
        // This is the password check itself, made without the server: a wrong password derives a
        // different kek, which cannot open the sealed key.
        vaultKey = VaultCrypto::open(keys.kek, account.protectedVaultKey, AD::vaultKey);
    } catch (const CryptoError&) {
        throw VaultError(VaultError::Code::wrongPassword);
    }
    // Sign-in accepts only a 32-byte account key; a shorter or longer one cannot be this account's.
    if (vaultKey.size() != VaultCrypto::keyBytes)
        throw VaultError(VaultError::Code::wrongPassword);
    finishUnlock(std::move(vaultKey));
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
    // A shared pointer of this frame's own keeps the store alive while the retrieval is suspended.
    const std::shared_ptr<BiometricKeyStore> store = m_configuration.biometrics;

    SecretBytes key;
    try {
        QCoro::Task<SecretBytes> retrieval = whileAlive(this, store->retrieve(accountID, std::move(reason)));
        key = co_await retrieval;
    } catch (const BiometricKeyError& error) {
        // Only a missing key switches the setting off; after any other error it stays on and the
        // user can try again.
        if (error.code() == BiometricKeyError::Code::notFound)
            assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
        throw;
    }
    if (m_state != State::locked || !unchangedSince(generation))
        throw VaultError(VaultError::Code::notLoggedIn);

    // A stored key that does not open this vault would fail every time, so it is removed and
    // reported like a missing one, which leads back to the password.
    if (key.size() != VaultCrypto::keyBytes || !KeyChecks::keyOpensVault(key, snapshot)) {
        key.wipe();
        store->remove(accountID);
        assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
        throw BiometricKeyError(BiometricKeyError::Code::notFound);
    }
    finishUnlock(std::move(key));
}

// Expects a key already proven against the cached account and makes no check of its own.
void VaultClient::finishUnlock(SecretBytes key) {
    if (!m_cache)
        return;
    m_vaultKey = std::move(key);

    std::optional<QString> token;
    // The sources are tried in order: the session sealed in the cache, the token store, then the
    // plain token. Offline mode skips them all and leaves the client without a token.
    if (!m_configuration.offlineOnly) {
        const QString& accountID = m_cache->account.id;
        if (m_cache->sealedSession)
            token = KeyChecks::openSession(*m_cache->sealedSession, m_vaultKey, accountID);
        if (!token)
            token = m_configuration.tokens->load(accountID);
        // A cache written by an earlier version may still hold the token in clear; storage never
        // writes it back.
        if (!token)
            token = m_cache->sessionToken;
    }
    m_token = token;
    // Finding no token does not stop the unlock; the vault opens from the cache and asks for a
    // sign-in.
    assign(m_needsSignIn, !m_configuration.offlineOnly && !token, &VaultClient::needsSignInChanged);
    // Needs m_vaultKey set above, and runs before the state changes so that the items are there
    // when stateChanged is announced.
    decryptAll(ItemChanges::reset);
    FreedMemory::returnToSystem(); // what the rows' read and the decryption pool left behind
    assign(m_state, State::unlocked, &VaultClient::stateChanged);
}

} // namespace quiventra
