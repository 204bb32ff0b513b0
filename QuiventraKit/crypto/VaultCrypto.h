#pragma once

#include "QuiventraKit/crypto/KdfParams.h"
#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>
#include <optional>

// The kit's only cryptographic layer: Argon2id master keys, the two subkeys, sealed "v1." envelopes,
// random numbers, zeroing and constant-time comparison. Every failure is a CryptoError.
namespace quiventra::VaultCrypto {

inline constexpr qsizetype keyBytes = 32;
inline constexpr qsizetype saltBytes = 16;
inline constexpr qsizetype nonceBytes = 24;
inline constexpr qsizetype tagBytes = 16;
inline constexpr char kdfContext[] = "Quivtra1"; // 8 bytes; the terminator is not part of it
inline constexpr QStringView envelopePrefix = u"v1.";
inline constexpr QByteArrayView envelopePrefixBytes = "v1."; // the same in ASCII

struct Subkeys {
    SecretBytes authKey; // subkey 1: sent to the server in place of the password
    SecretBytes kek;     // subkey 2: opens the account vault key
};

// Rejects another algorithm (unsupportedKdf), settings below the floor (kdfDowngrade, checked first)
// and settings above the ceiling (unsupportedKdf).
void assertKdfAllowed(const KdfParams& kdf);

// Argon2id over the NFC form of the password, encoded as UTF-8. Blocks for the whole hash.
SecretBytes deriveMasterKey(const QString& password, QByteArrayView salt, const KdfParams& kdf);

// The same on the global thread pool, awaited; the engine derives only through this form.
QCoro::Task<SecretBytes> deriveMasterKeyInBackground(QString password, QByteArray salt, KdfParams kdf);

Subkeys deriveSubkeys(const SecretBytes& masterKey);

// A nonce is only ever given by tests; without one, 24 fresh random bytes are used.
QString seal(const SecretBytes& key, QByteArrayView plaintext, QStringView ad,
             std::optional<QByteArrayView> nonce = std::nullopt);
// Checks the key, then the envelope's shape, then the tag: invalidKey, invalidEnvelope, decryptionFailed.
// The plaintext takes locked memory unless `memory` says otherwise (an item's text: see SecretBytes);
// opened into locked memory, it is taken for a key, and the stack the cipher used is zeroed after it.
SecretBytes open(const SecretBytes& key, QStringView envelope, QStringView ad,
                 SecretBytes::Memory memory = SecretBytes::Memory::locked);
SecretBytes open(const SecretBytes& key, QByteArrayView envelope, QStringView ad, // the envelope in ASCII
                 SecretBytes::Memory memory = SecretBytes::Memory::locked);
// The same in steps, so that all but the last can be taken before the key is at hand: the size of
// the envelope's body decoded (nonce, ciphertext and tag; nothing secret), -1 when the text has no
// envelope's shape; the body decoded into room for that many bytes, false when it is not
// canonical; then the body opened under the label in UTF-8, with open()'s other checks.
qsizetype envelopeBodySize(QByteArrayView envelope);
bool decodeEnvelopeBody(QByteArrayView envelope, char* out);
SecretBytes openBody(const SecretBytes& key, QByteArrayView body, QByteArrayView ad,
                     SecretBytes::Memory memory = SecretBytes::Memory::locked);

SecretBytes randomBytes(qsizetype count);
quint32 randomUniform(quint32 upperBound); // below upperBound, without modulo bias; 0 for 0
QByteArray randomSalt();
SecretBytes generateVaultKey();

// Zeroes the buffer and leaves it empty. A QByteArray shared with another owner is detached first,
// so only this holder's copy is zeroed.
void wipe(SecretBytes& buffer);
void wipe(QByteArray& buffer);

// Unequal lengths are unequal; otherwise the time taken does not depend on where the bytes differ.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

} // namespace quiventra::VaultCrypto
