/*
 * Keeps what the biometric key store can do, and whether this account has a key there, in step
 * with the engine's own fields. Questions that may wait on a system service run on a pool thread
 * and return to the coroutine through queuedResult; refreshBiometricState, though, asks for the
 * account's key directly. Enabling and disabling change the store first and the flag after it.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/PoolThreadWait.h"
#include "QuiventraKit/model/QueuedResult.h"
#include "QuiventraKit/security/BiometricKeyStore.h"

#include <QCoroTask>
#include <QtConcurrent>

namespace quiventra {

namespace {

struct BiometricSupport {
    BiometricAvailability availability = BiometricAvailability::unavailable();
    bool canStoreKeys = false;
};

// Both answers of the store, on a worker thread: either may wait on a system service.
BiometricSupport askStore(std::shared_ptr<BiometricKeyStore> store) {
    const PoolThreadWait waiting;
    return {store->availability(), store->canStoreKeys()};
}

QCoro::Task<BiometricSupport> askInBackground(std::shared_ptr<BiometricKeyStore> store) {
    QFuture<BiometricSupport> asking = QtConcurrent::run(&askStore, std::move(store));
    co_return co_await queuedResult(std::move(asking));
}

} // namespace

QCoro::Task<bool> hasKeyInBackground(std::shared_ptr<BiometricKeyStore> store, QString accountID) {
    // The job holds its own share of the store and its own copy of the id, so it does not depend
    // on the caller's variables.
    QFuture<bool> asking = QtConcurrent::run([store, accountID] {
        const PoolThreadWait waiting; // the store may ask the keyring or the system
        return store->hasKey(accountID);
    });
    co_return co_await queuedResult(std::move(asking));
}

QFuture<void> removeKeyInBackground(std::shared_ptr<BiometricKeyStore> store, QString accountID) {
    // The job is queued at the call and runs whether or not the returned future is awaited.
    return QtConcurrent::run([store, accountID] {
        const PoolThreadWait waiting;
        store->remove(accountID);
    });
}

bool VaultClient::canOfferBiometricUnlock() const {
    return m_biometricAvailability.isAvailable() && m_canStoreBiometricKeys;
}

QCoro::Task<> VaultClient::refreshBiometricAvailability() {
    // Numbers the refreshes: if a second starts while the first waits, the first finds 2 instead
    // of its own 1 and drops its answer, even when that arrives last.
    const qint64 request = ++m_availabilityRequests;
    QCoro::Task<BiometricSupport> asking = whileAlive(this, askInBackground(m_configuration.biometrics));
    const BiometricSupport support = co_await asking;
    if (request != m_availabilityRequests)
        co_return; // a newer refresh is on its way
    // Compared before the fields are overwritten, and signalled after both are, so a listener that
    // calls canOfferBiometricUnlock sees a matching pair.
    const bool changed =
        support.availability != m_biometricAvailability || support.canStoreKeys != m_canStoreBiometricKeys;
    m_biometricAvailability = support.availability;
    m_canStoreBiometricKeys = support.canStoreKeys;
    if (changed)
        emit biometricAvailabilityChanged();
}

void VaultClient::refreshBiometricState() {
    const bool hasKey = m_account && m_configuration.biometrics->hasKey(m_account->id);
    assign(m_isBiometricUnlockEnabled, hasKey, &VaultClient::isBiometricUnlockEnabledChanged);
    // Not awaited: a QCoro task starts at the call and runs on by itself, so the key flag is set
    // without waiting for the availability.
    refreshBiometricAvailability();
}

void VaultClient::enableBiometricUnlock() {
    if (m_configuration.offlineOnly)
        throw VaultError(VaultError::Code::offlineOnly);
    if (m_state != State::unlocked || m_vaultKey.isEmpty() || !m_account)
        throw VaultError(VaultError::Code::locked);
    // If the store throws, the flag below keeps its old value.
    m_configuration.biometrics->store(m_vaultKey, m_account->id);
    assign(m_isBiometricUnlockEnabled, true, &VaultClient::isBiometricUnlockEnabledChanged);
}

void VaultClient::disableBiometricUnlock() {
    if (m_configuration.offlineOnly || !m_account)
        return;
    m_configuration.biometrics->remove(m_account->id);
    assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
}

} // namespace quiventra
