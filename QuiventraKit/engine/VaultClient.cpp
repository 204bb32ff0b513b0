#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/security/Keychain.h"

namespace quiventra {

VaultClient::VaultClient(Configuration configuration, QObject* parent)
    : VaultClient(std::move(configuration), Clocks(), parent) {}

VaultClient::VaultClient(Configuration configuration, Clocks clocks, QObject* parent)
    : QObject(parent), m_clocks(std::move(clocks)), m_serverURL(configuration.serverURL),
      m_configuration(std::move(configuration)), m_backoff(m_clocks.wallClock) {
    if (m_configuration.writesInBackground) {
        // Called on the writer's thread when it is free again after saves came during a write: the
        // newest snapshot is handed over from this thread (not at all once the engine is gone).
        // How each write ended reaches this thread likewise, with the held writes it carried.
        m_cacheWriter = std::make_unique<CacheWriter>(
            m_configuration.storage,
            [this] { QMetaObject::invokeMethod(this, &VaultClient::saveCache, Qt::QueuedConnection); },
            [this](const CachedVault& snapshot, bool stored) {
                QMetaObject::invokeMethod(
                    this, [this, held = snapshot.heldWrites, stored] { noteSave(held, stored); },
                    Qt::QueuedConnection);
            });
    }
    if (m_configuration.keychain) {
        // Told on the keyring's thread and taken over on this one; dropping the watch (first thing
        // in the destructor) ends it.
        m_keychainPromptWatch = m_configuration.keychain->watchPrompts([this](bool asking) {
            QMetaObject::invokeMethod(
                this,
                [this, asking] {
                    assign(m_isWaitingForKeychain, asking, &VaultClient::isWaitingForKeychainChanged);
                },
                Qt::QueuedConnection);
        });
    }
    restoreFromStorage();
    refreshBiometricAvailability(); // runs on by itself
}

VaultClient::~VaultClient() {
    m_keychainPromptWatch.reset();
    m_sessionRequests->cancel(); // no operation of the session waits for the server any longer
    abandonFullRead();           // the store is never called by two threads at once, nor after the engine
    if (m_cacheWriter && m_cache && !m_configuration.offlineOnly)
        m_cacheWriter->finish(*m_cache); // the newest snapshot reaches the disk before the engine goes
    m_verification.reset();              // its keys zero themselves
    m_vaultKey.wipe();
    for (auto& [id, key] : m_vaultKeys)
        key.wipe();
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
