#pragma once

#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/LocalAuthentication.h"

#include <memory>

namespace quiventra {

// The vault key as a keyring item, read only after the owner check passed.
class KeychainBiometricKeyStore final : public BiometricKeyStore {
public:
    static inline const QString defaultService = QStringLiteral("com.morvanex.quiventra.vaultkey");
    static inline const QString accessGroupInfoKey = QStringLiteral("QuiventraKeychainAccessGroup");
    static inline const QString probeAccount = QStringLiteral("com.morvanex.quiventra.probe");

    static std::optional<QString> accessGroupFromBundle(const InfoDictionary& bundle);

    KeychainBiometricKeyStore(QString service, std::optional<QString> accessGroup,
                              std::shared_ptr<Keychain> keychain,
                              std::shared_ptr<LocalAuthentication> authentication);

    const QString& service() const { return m_service; }
    const std::optional<QString>& accessGroup() const { return m_accessGroup; }

    BiometricAvailability availability() const override { return availability(*m_authentication); }
    bool hasKey(const QString& account) const override;
    void store(const SecretBytes& key, const QString& account) override;
    QCoro::Task<SecretBytes> retrieve(QString account, QString reason) override;
    void remove(const QString& account) override;
    // False only when no keyring service answers.
    bool canStoreKeys() const override;

    // What the owner check reports; the Secure Enclave store answers the same.
    static BiometricAvailability availability(const LocalAuthentication& authentication);
    // The errors of keyring statuses and of failed owner checks.
    static BiometricKeyError errorForStatus(std::int32_t status);
    static BiometricKeyError errorForEvaluation(int code);

private:
    Keychain::Query query(const QString& account) const;

    QString m_service;
    std::optional<QString> m_accessGroup;
    std::shared_ptr<Keychain> m_keychain;
    std::shared_ptr<LocalAuthentication> m_authentication;
};

} // namespace quiventra
