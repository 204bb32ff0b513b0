#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The wrapping of a vault key under a key agreed with the enclave key. Throws std::runtime_error.
namespace quiventra::BiometricKeyWrapping {

inline constexpr QByteArrayView infoPrefix = "Quiventra biometric vault key v1";
inline constexpr qsizetype nonceSize = 12;
inline constexpr qsizetype tagSize = 16;

// HKDF-SHA256 of the shared secret, salted with the ephemeral public key (X9.63), with the info
// prefix followed by the account id's UTF-8 bytes; 32 bytes.
SecretBytes wrappingKey(const SecretBytes& sharedSecret, QByteArrayView ephemeralPublicKey,
                        const QString& account);

// ChaCha20-Poly1305 with a fresh random nonce; the combined form nonce || ciphertext || tag.
QByteArray seal(const SecretBytes& key, const SecretBytes& plaintext, QByteArrayView associatedData);
// Opens the combined form; throws when it is shorter than nonce and tag or the tag does not verify.
SecretBytes open(const SecretBytes& key, QByteArrayView combined, QByteArrayView associatedData);

} // namespace quiventra::BiometricKeyWrapping
