#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/security/BiometricAvailability.h"

#include <QCoroTask>
#include <QString>

namespace quiventra {

// Keeps the account vault key on this device and gives it back only after a biometric check.
// One key per account id. store and retrieve throw BiometricKeyError; the others never throw.
class BiometricKeyStore {
public:
    virtual ~BiometricKeyStore() = default;

    virtual BiometricAvailability availability() const = 0;
    // Never prompts.
    virtual bool hasKey(const QString& account) const = 0;
    virtual void store(const SecretBytes& key, const QString& account) = 0;
    // The key after the check; the check and the read run away from the calling thread.
    virtual QCoro::Task<SecretBytes> retrieve(QString account, QString reason) = 0;
    virtual void remove(const QString& account) = 0;
    // Whether this store can work on this machine.
    virtual bool canStoreKeys() const { return true; }
};

} // namespace quiventra
