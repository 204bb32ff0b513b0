#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/security/SecureEnclaveError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace quiventra {

// Stands in for a hardware-held P-256 key-agreement key: a keeper outside the user's reach holds
// the private half and never hands it out. A key is named by an opaque handle, its data
// representation, which is useless without the keeper. Using a key requires the owner check.
// Every operation may wait on a system service: call them away from the GUI thread where the
// callers allow it.
class SecureEnclave {
public:
    // Where earlier versions kept enclave keys in the user's keyring; such items are only deleted.
    static inline const QString keyService = QStringLiteral("com.morvanex.quiventra.enclavekey");

    struct CreatedKey {
        QByteArray dataRepresentation; // the handle
        QByteArray publicKey;          // X9.63, 65 bytes
    };

    virtual ~SecureEnclave() = default;

    // Whether keys can be kept on this machine now.
    virtual bool isAvailable() const = 0;

    // A new key; no prompt. Throws SecureEnclaveError.
    virtual CreatedKey createKey() = 0;
    // Forgets the key; a missing one is fine. Never throws.
    virtual void deleteKey(QByteArrayView dataRepresentation) = 0;

    // Runs the owner check, then agrees a secret between the key and the peer's X9.63 public key.
    // The reason is for a check that shows the caller's text; the system helper's prompt shows
    // only its own. Throws SecureEnclaveError.
    virtual SecretBytes sharedSecret(QByteArrayView dataRepresentation, QByteArrayView peerPublicKey,
                                     const QString& reason) const = 0;

    // The enclave helper on the system bus (platform/DBusSecureEnclave). Made by the live
    // configuration.
    static std::shared_ptr<SecureEnclave> systemDefault();
};

} // namespace quiventra
