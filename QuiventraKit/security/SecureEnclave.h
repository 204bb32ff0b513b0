#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/LocalAuthentication.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>

namespace quiventra {

// A failure of the enclave key, as the domain and code the biometric store maps.
class SecureEnclaveError : public std::exception {
public:
    enum class Domain { localAuthentication, osStatus, other };

    SecureEnclaveError(Domain domain, int code) : m_domain(domain), m_code(code) {}
    Domain domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "secure enclave key failed"; }

private:
    Domain m_domain;
    int m_code;
};

// Stands in for a hardware-held P-256 key-agreement key. The private half lives in the keyring
// (one item per account, never in any file); the key's data representation is a random handle
// that names it, so a record holding the handle is useless without this keyring's item. Using the
// key requires the owner check.
class SecureEnclave {
public:
    static inline const QString keyService = QStringLiteral("com.morvanex.quiventra.enclavekey");

    struct CreatedKey {
        QByteArray dataRepresentation; // the handle
        QByteArray publicKey;          // X9.63, 65 bytes
    };

    SecureEnclave(std::shared_ptr<Keychain> keychain, std::shared_ptr<LocalAuthentication> authentication);

    // Whether keys can be kept: a keyring answers.
    bool isAvailable() const;

    // A new key for the account, replacing its earlier one; no prompt. Throws SecureEnclaveError.
    CreatedKey createKey(const QString& account);
    void deleteKey(const QString& account);

    // Restores the account's key from its data representation, runs the owner check with the
    // reason, then agrees a secret with the peer's X9.63 public key. Throws SecureEnclaveError.
    SecretBytes sharedSecret(const QString& account, QByteArrayView dataRepresentation,
                             QByteArrayView peerPublicKey, const QString& reason) const;

private:
    Keychain::Query query(const QString& account) const;

    std::shared_ptr<Keychain> m_keychain;
    std::shared_ptr<LocalAuthentication> m_authentication;
};

} // namespace quiventra
