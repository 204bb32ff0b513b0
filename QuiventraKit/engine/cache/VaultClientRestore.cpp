#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/security/BiometricKeyStore.h"

#include <QCoroFuture>
#include <QFutureWatcher>
#include <QtConcurrent>

// A locked start needs only the snapshot's head; its rows, the bulk of the file, are read on a
// worker at once and are usually in when the user has typed the password.

namespace quiventra {

namespace {

QCoro::Task<> finished(QFuture<void> future) {
    co_await future;
}

} // namespace

void VaultClient::restoreFromStorage() {
    std::optional<CachedVault> head;
    try {
        head = m_configuration.storage->loadHead();
    } catch (const std::exception&) {
        return; // an unreadable snapshot counts as none
    }
    if (!head)
        return;
    restore(std::move(*head));

    auto snapshot = std::make_shared<std::optional<CachedVault>>();
    QFuture<void> done = QtConcurrent::run([storage = m_configuration.storage, snapshot] {
        try {
            *snapshot = storage->load();
        } catch (const std::exception&) {
            // Left empty: unreadable.
        }
    });
    m_fullRead = FullRead{done, snapshot};
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        adoptFullRead();
    });
    watcher->setFuture(done);
}

void VaultClient::restore(CachedVault snapshot) {
    m_cache = std::move(snapshot);
    knowStoredHeldWrites(m_cache->heldWrites);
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

void VaultClient::adoptFullRead() {
    if (!m_fullRead || !m_fullRead->done.isFinished())
        return;
    std::optional<CachedVault> full = std::move(*m_fullRead->snapshot);
    m_fullRead.reset();
    if (!full) {
        forgetUnreadableCache();
        return;
    }
    // Nothing changes the head while it is locked; the file may have been replaced meanwhile.
    if (full->head() == *m_cache)
        m_cache = std::move(full);
    else
        restore(std::move(*full));
}

QCoro::Task<> VaultClient::awaitFullRead() {
    if (!m_fullRead)
        co_return;
    QCoro::Task<> reading = whileAlive(this, finished(m_fullRead->done));
    co_await reading;
    adoptFullRead();
}

void VaultClient::abandonFullRead() {
    if (!m_fullRead)
        return;
    m_fullRead->done.waitForFinished();
    m_fullRead.reset();
}

void VaultClient::forgetUnreadableCache() {
    ++m_generation;
    m_cache.reset();
    updateUnsavedHeldWrites();
    assign(m_account, std::nullopt, &VaultClient::accountChanged);
    assign(m_serverURL, m_configuration.serverURL, &VaultClient::serverURLChanged);
    assign(m_lastSyncAt, std::nullopt, &VaultClient::lastSyncAtChanged);
    assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
    assign(m_state, State::loggedOut, &VaultClient::stateChanged);
}

} // namespace quiventra
