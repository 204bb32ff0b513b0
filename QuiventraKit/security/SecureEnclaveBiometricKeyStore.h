#pragma once

#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclave.h"

#include <memory>

namespace quiventra {

// The vault key sealed under a key agreed with the account's enclave key, in one record file per
// account in directory. The file alone opens nothing: the enclave key's private half is not in it.
class SecureEnclaveBiometricKeyStore final : public BiometricKeyStore {
public:
    SecureEnclaveBiometricKeyStore(QString directory, std::shared_ptr<Keychain> keychain,
                                   std::shared_ptr<LocalAuthentication> authentication);

    const QString& directory() const { return m_directory; }
    QString recordPath(const QString& account) const;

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
    // Deletes the record and the enclave key it used.
    void discard(const QString& account) const;

    QString m_directory;
    std::shared_ptr<LocalAuthentication> m_authentication;
    std::shared_ptr<SecureEnclave> m_enclave;
};

} // namespace quiventra
