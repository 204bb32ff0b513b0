/*
 * Keeps one P-256 private key per account as a keyring item and uses it for key agreement.
 * createKey makes the key and a random handle and stores both in that item; sharedSecret reads the
 * item back, demands the same handle, and agrees the secret once the owner check has passed. Both
 * turn failures into SecureEnclaveError, whose domain tells a keyring status from an owner check
 * result and from the rest.
 */
#include "QuiventraKit/security/SecureEnclave.h"

#include "QuiventraKit/crypto/P256.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace quiventra {
namespace {

constexpr qsizetype handleSize = 32;

// The keyring item holds the handle followed by the private key's DER.
SecretBytes itemSecret(QByteArrayView handle, const SecretBytes& der) {
    // With 121 bytes of DER, for instance, the item has 153 bytes and the key starts at offset 32.
    // sharedSecret splits at the same offset, so the two must change together.
    SecretBytes secret{handle.size() + der.size()};
    std::copy(handle.begin(), handle.end(), secret.data());
    std::copy(der.data(), der.data() + der.size(), secret.data() + handle.size());
    return secret;
}

// No keyring answering means the key is out of reach for now, not gone.
int osStatusOf(Keychain::Status status) {
    return status == Keychain::missingEntitlement ? int(Keychain::notAvailable) : int(status);
}

} // namespace

SecureEnclave::SecureEnclave(std::shared_ptr<Keychain> keychain,
                             std::shared_ptr<LocalAuthentication> authentication)
    : m_keychain(std::move(keychain)), m_authentication(std::move(authentication)) {}

Keychain::Query SecureEnclave::query(const QString& account) const {
    return {keyService.toStdString(), account.toStdString(), std::nullopt};
}

bool SecureEnclave::isAvailable() const {
    // Every status but missingEntitlement counts as available, also one saying that the probe item
    // does not exist.
    return m_keychain->find({keyService.toStdString(), "com.morvanex.quiventra.probe", std::nullopt},
                            false) != Keychain::missingEntitlement;
}

SecureEnclave::CreatedKey SecureEnclave::createKey(const QString& account) {
    CreatedKey created;
    SecretBytes secret;
    try {
        const P256::Key key = P256::generate();
        created.publicKey = P256::publicKey(key);
        created.dataRepresentation = QByteArray(handleSize, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(created.dataRepresentation.data()),
                       int(handleSize)) != 1)
            throw std::runtime_error("no random bytes");
        secret = itemSecret(created.dataRepresentation, P256::privateKeyDer(key));
    } catch (const std::runtime_error&) {
        throw SecureEnclaveError(SecureEnclaveError::Domain::other, 0);
    }
    const Keychain::Query q = query(account);
    // The account's old item goes before the new one is added, so a failing add leaves the account
    // without a key.
    m_keychain->remove(q);
    const auto status = m_keychain->add(q, secret.data(), std::size_t(secret.size()),
                                        Keychain::Accessibility::whenUnlockedThisDeviceOnly);
    if (status != Keychain::success)
        throw SecureEnclaveError(SecureEnclaveError::Domain::osStatus, osStatusOf(status));
    return created;
}

void SecureEnclave::deleteKey(const QString& account) {
    m_keychain->remove(query(account));
}

SecretBytes SecureEnclave::sharedSecret(const QString& account, QByteArrayView dataRepresentation,
                                        QByteArrayView peerPublicKey, const QString& reason) const {
    using Domain = SecureEnclaveError::Domain;

    // Restore the key: the keyring item of this account, made for this very handle.
    SecretBytes secret;
    const auto status =
        m_keychain->copyData(query(account), [&](const unsigned char* data, std::size_t size) {
            secret = SecretBytes(data, qsizetype(size));
        });
    if (status != Keychain::success)
        throw SecureEnclaveError(Domain::osStatus, osStatusOf(status));
    // The size tests come first so that the comparison finds 32 bytes on both sides. An item of
    // exactly 32 bytes is refused as well, since no DER follows the handle. A handle from before
    // the last createKey fails the comparison.
    if (dataRepresentation.size() != handleSize || secret.size() <= handleSize ||
        CRYPTO_memcmp(secret.data(), dataRepresentation.data(), std::size_t(handleSize)) != 0)
        throw SecureEnclaveError(Domain::other, 0);

    try {
        const P256::Key privateKey =
            P256::privateKeyFrom(SecretBytes(secret.data() + handleSize, secret.size() - handleSize));
        // The item's bytes are wiped before the owner check, which may wait for the user.
        secret.wipe();
        // Parsed ahead of the owner check, so a peer key that does not parse fails without a
        // prompt.
        const P256::Key peer = P256::publicKeyFrom(peerPublicKey);
        try {
            m_authentication->evaluatePolicy(reason);
        } catch (const LocalAuthenticationError& e) {
            // SecureEnclaveError derives from std::exception, not std::runtime_error, so it passes
            // the outer catch with its domain and code intact.
            throw SecureEnclaveError(Domain::localAuthentication, e.code());
        }
        return P256::sharedSecret(privateKey, peer);
    } catch (const std::runtime_error&) {
        throw SecureEnclaveError(Domain::other, 0);
    }
}

} // namespace quiventra
