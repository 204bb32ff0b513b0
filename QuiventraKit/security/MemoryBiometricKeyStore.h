#pragma once

#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"

#include <QMutex>
#include <map>
#include <optional>

namespace quiventra {

// Keys in memory with a settable availability and no prompt, for tests. Safe from any thread.
class MemoryBiometricKeyStore final : public BiometricKeyStore {
public:
    explicit MemoryBiometricKeyStore(BiometricAvailability availability);

    BiometricAvailability simulatedAvailability() const;
    void setSimulatedAvailability(BiometricAvailability availability);
    // What the check answers from now on: the key (none), or this error, as a dismissed or failed
    // check does.
    void setSimulatedRefusal(std::optional<BiometricKeyError> refusal);
    // How often a key was asked for, whatever the answer.
    int retrievals() const;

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
    std::optional<BiometricKeyError> m_refusal;
    int m_retrievals = 0;
};

} // namespace quiventra
