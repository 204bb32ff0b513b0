#pragma once

#include "QuiventraKit/security/LocalAuthentication.h"
#include "QuiventraKit/security/SecureEnclave.h"

#include <map>
#include <mutex>

namespace quiventra {

// Enclave keys in memory, for tests: the owner check is the given one, and availability can be
// switched off. Safe from any thread.
class MemorySecureEnclave final : public SecureEnclave {
public:
    explicit MemorySecureEnclave(std::shared_ptr<LocalAuthentication> owner);

    void setAvailable(bool available);
    int keyCount() const;
    // The private key as DER, which a real enclave never gives out: for tests that open a record
    // by other means. Empty for an unknown handle.
    SecretBytes privateKeyDer(QByteArrayView dataRepresentation) const;

    bool isAvailable() const override;
    CreatedKey createKey() override;
    void deleteKey(QByteArrayView dataRepresentation) override;
    SecretBytes sharedSecret(QByteArrayView dataRepresentation, QByteArrayView peerPublicKey,
                             const QString& reason) const override;

private:
    std::shared_ptr<LocalAuthentication> m_owner;
    mutable std::mutex m_mutex;
    bool m_available = true;
    std::map<QByteArray, SecretBytes> m_keys; // handle to private key DER
};

} // namespace quiventra
