/*
 * Imitates a secure enclave in memory: createKey makes a P-256 pair, keeps the private half as DER
 * under a random handle and gives out the handle with the public key. sharedSecret looks the
 * handle up again, asks the owner check and only then derives the secret. Failures of the crypto
 * helpers and of the owner check are translated to SecureEnclaveError.
 */
#include "QuiventraKit/security/MemorySecureEnclave.h"

#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/security/Keychain.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace quiventra {

namespace {
constexpr int handleSize = 32;
}

MemorySecureEnclave::MemorySecureEnclave(std::shared_ptr<LocalAuthentication> owner)
    : m_owner(std::move(owner)) {}

void MemorySecureEnclave::setAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_available = available;
}

bool MemorySecureEnclave::isAvailable() const {
    std::lock_guard lock(m_mutex);
    return m_available;
}

int MemorySecureEnclave::keyCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_keys.size());
}

SecretBytes MemorySecureEnclave::privateKeyDer(QByteArrayView dataRepresentation) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_keys.find(dataRepresentation.toByteArray());
    return found == m_keys.end() ? SecretBytes() : found->second.clone();
}

SecureEnclave::CreatedKey MemorySecureEnclave::createKey() {
    CreatedKey created;
    SecretBytes der;
    try {
        const P256::Key key = P256::generate();
        created.publicKey = P256::publicKey(key);
        der = P256::privateKeyDer(key);
    } catch (const std::runtime_error&) {
        throw SecureEnclaveError(SecureEnclaveError::Domain::other, 0);
    }
    created.dataRepresentation = QByteArray(handleSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(created.dataRepresentation.data()), handleSize) != 1)
        throw SecureEnclaveError(SecureEnclaveError::Domain::other, 0);
    std::lock_guard lock(m_mutex);
    // Tested under the same lock as the insertion, so no key can be added once setAvailable(false)
    // has returned.
    if (!m_available)
        throw SecureEnclaveError(SecureEnclaveError::Domain::osStatus, Keychain::notAvailable);
    m_keys[created.dataRepresentation] = std::move(der);
    return created;
}

void MemorySecureEnclave::deleteKey(QByteArrayView dataRepresentation) {
    std::lock_guard lock(m_mutex);
    m_keys.erase(dataRepresentation.toByteArray());
}

SecretBytes MemorySecureEnclave::sharedSecret(QByteArrayView dataRepresentation, QByteArrayView peerPublicKey,
                                              const QString& reason) const {
    using Domain = SecureEnclaveError::Domain;
    // The clone is taken under a lock that is released again before the prompt, which may block
    // for long. A deleteKey during the prompt does not disturb this call.
    const SecretBytes der = privateKeyDer(dataRepresentation);
    if (der.isEmpty())
        throw SecureEnclaveError(Domain::other, 0);
    try {
        const P256::Key privateKey = P256::privateKeyFrom(der);
        // Both keys are parsed before the owner is asked, so a malformed peer key fails without a
        // prompt.
        const P256::Key peer = P256::publicKeyFrom(peerPublicKey);
        try {
            m_owner->evaluatePolicy(reason);
        } catch (const LocalAuthenticationError& e) {
            // LocalAuthenticationError derives from std::exception, not std::runtime_error, so the
            // outer handler would miss it. The code is kept so that a caller can tell a
            // cancellation from a failure.
            throw SecureEnclaveError(Domain::localAuthentication, e.code());
        }
        return P256::sharedSecret(privateKey, peer);
    } catch (const std::runtime_error&) {
        throw SecureEnclaveError(Domain::other, 0);
    }
}

} // namespace quiventra
