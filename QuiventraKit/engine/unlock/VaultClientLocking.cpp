#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <QCoroFuture>

namespace quiventra {

QCoro::Task<> signOutQuietly(APIClient client, QString token) {
    try {
        co_await client.logout(std::move(token));
    } catch (...) {
        // A failed or unreachable sign-out is not repeated.
    }
}

void VaultClient::lock() {
    if (m_state != State::unlocked)
        return;
    wipeMemory();
    assign(m_state, State::locked, &VaultClient::stateChanged);
}

QCoro::Task<> VaultClient::logout() {
    if (m_configuration.offlineOnly) {
        lock();
        co_return;
    }
    std::optional<QString> token = m_token ? m_token : m_signOutToken;
    if (!token && m_cache) {
        // The keyring may ask the user first; the engine is logged out once it answered.
        QCoro::Task<std::optional<QString>> loading =
            whileAlive(this, m_configuration.tokens->load(m_cache->account.id));
        try {
            token = co_await loading;
        } catch (const EngineGone&) {
            co_return; // nothing left to log out
        }
        if (!token && m_cache)
            token = m_cache->sessionToken;
    }
    const std::optional<QString> verificationToken = takeVerification();
    const APIClient client = serverClient();
    clearLocalData();
    const QFuture<void> keyRemoval = m_biometricKeyRemoval;
    // Logged out from here on; the server is told afterwards, and its answer does not matter.
    if (token)
        co_await signOutQuietly(client, *token);
    if (verificationToken)
        co_await signOutQuietly(client, *verificationToken);
    co_await keyRemoval;
}

void VaultClient::wipeMemory() {
    ++m_generation;
    // The session's waiting operations resume at once and fail with locked, letting go of what they
    // waited with; a read in flight stops, a write goes on so that what it carries is not lost.
    m_sessionRequests->cancel();
    m_sessionRequests = std::make_shared<RequestCancellation>();
    m_vaultKey.wipe();
    wipeVaultKeys();
    m_token.reset();
    m_unansweredUploads.clear();
    // Every holder of the decrypted items lets go of them with this: their texts are zeroed in place
    // first, so that none outlives the lock in a holder that goes later (a screen, the clipboard, a
    // task still waiting on the network), whatever that holder does with them.
    m_items.zeroInPlace();
    publishItems({}, ItemChanges::reset);
    assign(m_folders, QList<VaultFolder>(), &VaultClient::foldersChanged);
    assign(m_vaults, QList<Vault>(), &VaultClient::vaultsChanged);
    assign(m_suspiciousItemIDs, QStringList(), &VaultClient::suspiciousItemIDsChanged);
    assign(m_unreadableCount, 0, &VaultClient::unreadableCountChanged);
    assign(m_isSyncing, false, &VaultClient::isSyncingChanged);
}

void VaultClient::wipeVaultKeys() {
    for (auto& [id, key] : m_vaultKeys)
        key.wipe();
    m_vaultKeys.clear();
}

void VaultClient::clearLocalData() {
    if (m_configuration.offlineOnly) {
        wipeMemory();
        if (m_cache)
            assign(m_state, State::locked, &VaultClient::stateChanged);
        return;
    }
    abandonFullRead(); // its snapshot is about to be cleared, and the store is free for it
    forgetSessionToken();
    if (m_cache)
        m_biometricKeyRemoval = removeKeyInBackground(m_configuration.biometrics, m_cache->account.id);
    wipeMemory();
    m_signOutToken.reset();
    m_cache.reset();
    assign(m_account, std::nullopt, &VaultClient::accountChanged);
    assign(m_lastSyncAt, std::nullopt, &VaultClient::lastSyncAtChanged);
    assign(m_needsSignIn, false, &VaultClient::needsSignInChanged);
    assign(m_recoveryCodesRemaining, std::nullopt, &VaultClient::recoveryCodesRemainingChanged);
    assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
    try {
        clearStoredCache();
    } catch (const std::exception&) {
        // The device is logged out all the same; the next save replaces what is left.
    }
    assign(m_state, State::loggedOut, &VaultClient::stateChanged);
}

void VaultClient::forgetSessionToken() {
    if (!m_cache)
        return;
    // Not waited for: the keyring finishes the removal on its own.
    m_configuration.tokens->remove(m_cache->account.id);
    m_cache->sessionToken.reset();
}

} // namespace quiventra
