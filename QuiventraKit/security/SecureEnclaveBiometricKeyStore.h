#pragma once

#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/LocalAuthentication.h"
#include "QuiventraKit/security/SecureEnclave.h"

#include <memory>
#include <optional>

namespace quiventra {

// The vault key sealed under a key agreed with the account's enclave key, in one record file per
// account in directory. The file alone opens nothing: the enclave key's private half is not in it,
// and the enclave uses that key only after the owner check. authentication answers availability.
class SecureEnclaveBiometricKeyStore final : public BiometricKeyStore {
public:
    SecureEnclaveBiometricKeyStore(QString directory, std::shared_ptr<SecureEnclave> enclave,
                                   std::shared_ptr<LocalAuthentication> authentication);

    const QString& directory() const { return m_directory; }
    QString recordPath(const QString& account) const;

    // The owner check's availability while the enclave is there; unavailable without it.
    BiometricAvailability availability() const override;
    // Whether the record file exists; the file is not read.
    bool hasKey(const QString& account) const override;
    void store(const SecretBytes& key, const QString& account) override;
    QCoro::Task<SecretBytes> retrieve(QString account, QString reason) override;
    void remove(const QString& account) override;
    // Whether enclave keys can be kept on this machine.
    bool canStoreKeys() const override;

    static BiometricKeyError errorFor(const SecureEnclaveError& error);

private:
    // The enclave key the account's record names, also when the record is damaged otherwise;
    // nothing for a missing or unreadable one.
    std::optional<QByteArray> enclaveKeyOf(const QString& account) const;
    // Deletes the record and the enclave key it names, so a record given up on leaves no key
    // behind in the enclave.
    void discard(const QString& account) const;

    QString m_directory;
    std::shared_ptr<LocalAuthentication> m_authentication;
    std::shared_ptr<SecureEnclave> m_enclave;
};

} // namespace quiventra
