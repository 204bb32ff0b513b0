#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"

#include <QMutex>
#include <map>

namespace quiventra {

// Keys in memory with a settable availability and no prompt, for tests. Safe from any thread.
class MemoryBiometricKeyStore final : public BiometricKeyStore {
public:
    explicit MemoryBiometricKeyStore(BiometricAvailability availability);

    BiometricAvailability simulatedAvailability() const;
    void setSimulatedAvailability(BiometricAvailability availability);

    BiometricAvailability availability() const override { return simulatedAvailability(); }
    bool hasKey(const QString& account) const override;
    void store(const SecretBytes& key, const QString& account) override;
    QCoro::Task<SecretBytes> retrieve(QString account, QString reason) override;
    void remove(const QString& account) override;

private:
    // The kept key's copy, or nothing.
    std::shared_ptr<SecretBytes> copyOf(const QString& account) const;

    mutable QMutex m_lock;
    std::map<QString, SecretBytes> m_keys;
    BiometricAvailability m_simulatedAvailability;
};

} // namespace quiventra
