#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultStorage.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/security/BiometricKeyStore.h"

namespace quiventra {

VaultClient::VaultClient(Configuration configuration, QObject* parent)
    : VaultClient(std::move(configuration), Clocks(), parent) {}

VaultClient::VaultClient(Configuration configuration, Clocks clocks, QObject* parent)
    : QObject(parent), m_clocks(std::move(clocks)), m_serverURL(configuration.serverURL),
      m_configuration(std::move(configuration)), m_backoff(m_clocks.wallClock) {
    if (m_configuration.writesInBackground) {
        // Called on the writer's thread when it is free again after saves came during a write: the
        // newest snapshot is handed over from this thread (not at all once the engine is gone).
        m_cacheWriter = std::make_unique<CacheWriter>(m_configuration.storage, [this] {
            QMetaObject::invokeMethod(this, &VaultClient::saveCache, Qt::QueuedConnection);
        });
    }
    restoreFromStorage();
    refreshBiometricAvailability(); // runs on by itself
}

VaultClient::~VaultClient() {
    if (m_cacheWriter && m_cache && !m_configuration.offlineOnly)
        m_cacheWriter->finish(*m_cache); // the newest snapshot reaches the disk before the engine goes
    m_verification.reset();              // its keys zero themselves
    m_vaultKey.wipe();
    for (auto& [id, key] : m_vaultKeys)
        key.wipe();
}

void VaultClient::restoreFromStorage() {
    std::optional<CachedVault> snapshot;
    try {
        snapshot = m_configuration.storage->load();
    } catch (const std::exception&) {
        return; // an unreadable snapshot counts as none
    }
    if (!snapshot)
        return;
    m_cache = std::move(snapshot);
    assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
    // A restored address is used only when it is one the engine may talk to.
    const QUrl cached(m_cache->serverURL, QUrl::StrictMode);
    if (cached.isValid() && ServerAddress::isAllowedServerURL(cached))
        assign(m_serverURL, cached, &VaultClient::serverURLChanged);
    std::optional<QDateTime> lastSync;
    if (m_cache->lastSyncAt)
        lastSync = Timestamp::date(*m_cache->lastSyncAt);
    assign(m_lastSyncAt, lastSync, &VaultClient::lastSyncAtChanged);
    assign(m_state, State::locked, &VaultClient::stateChanged);
    assign(m_isBiometricUnlockEnabled, m_configuration.biometrics->hasKey(m_cache->account.id),
           &VaultClient::isBiometricUnlockEnabledChanged);
}

void VaultClient::setNotice(std::optional<QString> notice) {
    m_notice = std::move(notice);
    emit noticeChanged();
}

void VaultClient::setRecoveryCodesRemaining(std::optional<int> count) {
    m_recoveryCodesRemaining = count;
    emit recoveryCodesRemainingChanged();
}

std::optional<QString> VaultClient::takeVerification() {
    assign(m_pendingVerification, std::nullopt, &VaultClient::pendingVerificationChanged);
    if (!m_verification)
        return std::nullopt;
    QString token = std::move(m_verification->token);
    m_verification->authKey.wipe();
    m_verification->kek.wipe();
    m_verification.reset();
    return token;
}

} // namespace quiventra
