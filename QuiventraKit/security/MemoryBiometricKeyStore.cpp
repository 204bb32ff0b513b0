/*
 * Stands in for a biometric key store by keeping cloned keys in a map, with one mutex over the
 * keys, the simulated settings and the retrieval count. Availability is consulted when a key is
 * stored, while the simulated refusal takes effect in retrieve. retrieve reads what it needs under
 * short locks and then waits on the thread pool, so callers meet a truly asynchronous answer.
 */
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"

#include "QuiventraKit/model/QueuedResult.h"
#include "QuiventraKit/security/BiometricKeyError.h"

#include <QCoroTask>
#include <QMutexLocker>
#include <QtConcurrent>

namespace quiventra {

MemoryBiometricKeyStore::MemoryBiometricKeyStore(BiometricAvailability availability)
    : m_simulatedAvailability(availability) {}

BiometricAvailability MemoryBiometricKeyStore::simulatedAvailability() const {
    QMutexLocker locker(&m_lock);
    return m_simulatedAvailability;
}

void MemoryBiometricKeyStore::setSimulatedAvailability(BiometricAvailability availability) {
    QMutexLocker locker(&m_lock);
    m_simulatedAvailability = availability;
}

void MemoryBiometricKeyStore::setSimulatedRefusal(std::optional<BiometricKeyError> refusal) {
    QMutexLocker locker(&m_lock);
    m_refusal = refusal;
}

int MemoryBiometricKeyStore::retrievals() const {
    QMutexLocker locker(&m_lock);
    return m_retrievals;
}

bool MemoryBiometricKeyStore::hasKey(const QString& account) const {
    QMutexLocker locker(&m_lock);
    return m_keys.count(account) != 0;
}

void MemoryBiometricKeyStore::store(const SecretBytes& key, const QString& account) {
    QMutexLocker locker(&m_lock);
    if (!m_simulatedAvailability.isAvailable())
        throw BiometricKeyError(BiometricKeyError::Code::biometryUnavailable);
    // Cloned because the caller keeps its own key. An existing key of the account is replaced.
    m_keys.insert_or_assign(account, key.clone());
}

std::shared_ptr<SecretBytes> MemoryBiometricKeyStore::copyOf(const QString& account) const {
    QMutexLocker locker(&m_lock);
    const auto it = m_keys.find(account);
    if (it == m_keys.end())
        return nullptr;
    // A shared pointer lets null stand for a missing key and can be copied along with the future's
    // result.
    return std::make_shared<SecretBytes>(it->second.clone());
}

QCoro::Task<SecretBytes> MemoryBiometricKeyStore::retrieve(QString account, QString /*reason*/) {
    std::optional<BiometricKeyError> refusal;
    {
        // The lock ends with this block, before copyOf takes the same non-recursive mutex and
        // before the wait, after which another thread could be running.
        QMutexLocker locker(&m_lock);
        // Counted before the refusal is looked at, so refused and unsuccessful requests count too.
        ++m_retrievals;
        refusal = m_refusal;
    }
    if (refusal)
        throw *refusal;
    // The copy is taken here and only handed through the pool, as a real store answers later: the
    // task touches nothing of this store, which may go before the task ends.
    QFuture<std::shared_ptr<SecretBytes>> lookup =
        QtConcurrent::run([copy = copyOf(account)]() mutable { return std::move(copy); });
    std::shared_ptr<SecretBytes> key = co_await queuedResult(std::move(lookup));
    if (!key)
        throw BiometricKeyError(BiometricKeyError::Code::notFound);
    co_return std::move(*key);
}

void MemoryBiometricKeyStore::remove(const QString& account) {
    QMutexLocker locker(&m_lock);
    m_keys.erase(account);
}

} // namespace quiventra
