// Sealed envelopes, random numbers, zeroing and comparison.
#include "QuiventraKit/crypto/VaultCrypto.h"

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/EnvelopeBase64.h"
#include "QuiventraKit/crypto/Sodium.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <sodium.h>

namespace quiventra::VaultCrypto {

// The sizes serve as offsets into the payload below, so a mismatch with libsodium must stop the
// build.
static_assert(nonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(tagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(keyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

namespace {

using Code = CryptoError::Code;
// The payload of an empty plaintext: 24 bytes of nonce and 16 of tag, 40 in all.
constexpr qsizetype minimumPayload = nonceBytes + tagBytes;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

// The payload is nonce, ciphertext, tag, and the text is the prefix followed by its base64. Five
// bytes of plaintext make 24 + 5 + 16 = 45 bytes, so 60 characters after the prefix. Without a
// given nonce a random one is drawn; a caller that passes its own must not use it twice with the
// same key.
QString seal(const SecretBytes& key, QByteArrayView plaintext, QStringView ad,
             std::optional<QByteArrayView> nonce) {
    if (key.size() != keyBytes)
        throw CryptoError(Code::invalidKey);
    if (nonce && nonce->size() != nonceBytes)
        throw CryptoError(Code::invalidNonce);
    Sodium::ensureInitialized();

    // Nonce, ciphertext and tag: nothing secret, so an item's payload is made on the stack and the
    // envelope text is written once, in its final buffer.
    QVarLengthArray<unsigned char, 4096> payload(minimumPayload + plaintext.size());
    unsigned char* out = payload.data();
    if (nonce)
        std::memcpy(out, nonce->data(), nonceBytes);
    else
        randombytes_buf(out, nonceBytes);

    // The label is authenticated but not stored in the envelope, so opening needs the same one
    // again.
    const QByteArray label = ad.toUtf8();
    unsigned long long written = 0;
    const int result = crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + nonceBytes, &written, bytes(plaintext), static_cast<unsigned long long>(plaintext.size()),
        bytes(label), static_cast<unsigned long long>(label.size()), nullptr, out, key.data());
    // Done before the result is looked at, so that the exception path leaves nothing behind
    // either.
    Sodium::wipeStack(Sodium::cipherStack); // keys are sealed too; the cipher's blocks stay on the stack
    if (result != 0 || written != static_cast<unsigned long long>(plaintext.size() + tagBytes))
        throw CryptoError(Code::encryptionFailed);
    return EnvelopeBase64::encode(envelopePrefix,
                                  QByteArrayView(reinterpret_cast<const char*>(out), payload.size()));
}

namespace {

// The envelope's base64 text, or nothing when it lacks the prefix. The body is ciphertext, nothing
// secret: the fast decoder may read it.
template <class Text> std::optional<Text> bodyText(Text envelope, Text prefix) {
    if (!envelope.startsWith(prefix))
        return std::nullopt;
    return envelope.sliced(prefix.size());
}

// The key is checked before the body, so a key of the wrong size is reported as such even when the
// envelope is malformed too.
SecretBytes openDecoded(const SecretBytes& key, const std::optional<QByteArray>& body, QStringView ad,
                        SecretBytes::Memory memory) {
    if (key.size() != keyBytes)
        throw CryptoError(Code::invalidKey);
    if (!body)
        throw CryptoError(Code::invalidEnvelope);
    return openBody(key, *body, ad.toUtf8(), memory);
}

} // namespace

// A missing prefix and bad base64 both arrive as an absent body and end as invalidEnvelope.
SecretBytes open(const SecretBytes& key, QStringView envelope, QStringView ad, SecretBytes::Memory memory) {
    const std::optional<QStringView> text = bodyText(envelope, envelopePrefix);
    return openDecoded(key, text ? EnvelopeBase64::decode(*text) : std::nullopt, ad, memory);
}

SecretBytes open(const SecretBytes& key, QByteArrayView envelope, QStringView ad,
                 SecretBytes::Memory memory) {
    const std::optional<QByteArrayView> text = bodyText(envelope, envelopePrefixBytes);
    return openDecoded(key, text ? EnvelopeBase64::decode(*text) : std::nullopt, ad, memory);
}

// Gives the room that decodeEnvelopeBody() needs, or -1 for a missing prefix or an impossible
// length. The characters are not looked at, so decoding can still fail after a size of 0 or more.
qsizetype envelopeBodySize(QByteArrayView envelope) {
    const std::optional<QByteArrayView> text = bodyText(envelope, envelopePrefixBytes);
    return text ? EnvelopeBase64::decodedSize(text->size()) : -1;
}

// When this returns false, `out` may have been partly written and its content means nothing.
bool decodeEnvelopeBody(QByteArrayView envelope, char* out) {
    const std::optional<QByteArrayView> text = bodyText(envelope, envelopePrefixBytes);
    return text && EnvelopeBase64::decode(*text, out);
}

// Takes a body already decoded, either by open() or by decodeEnvelopeBody() into the caller's
// buffer, and a label already in UTF-8.
SecretBytes openBody(const SecretBytes& key, QByteArrayView body, QByteArrayView ad,
                     SecretBytes::Memory memory) {
    if (key.size() != keyBytes)
        throw CryptoError(Code::invalidKey);
    // Also keeps the sizes computed below from going negative. A body of exactly 40 bytes passes
    // and holds an empty plaintext.
    if (body.size() < minimumPayload)
        throw CryptoError(Code::invalidEnvelope);
    Sodium::ensureInitialized();

    const auto* in = bytes(body);
    // Decrypted straight into the result, which zeroes itself if it never leaves here.
    SecretBytes plaintext(body.size() - minimumPayload, memory);
    unsigned char spare = 0; // libsodium wants somewhere to write even for an empty plaintext
    unsigned long long written = 0;
    const int result = crypto_aead_xchacha20poly1305_ietf_decrypt(
        plaintext.isEmpty() ? &spare : plaintext.data(), &written, nullptr, in + nonceBytes,
        static_cast<unsigned long long>(body.size() - nonceBytes), bytes(ad),
        static_cast<unsigned long long>(ad.size()), in, key.data());
    // The cipher decrypts a last partial block on the stack: for a key, that is all of it.
    if (memory == SecretBytes::Memory::locked)
        Sodium::wipeStack(Sodium::cipherStack);
    // A wrong key, a different label and altered bytes all fail the same tag check, so they cannot
    // be told apart here.
    if (result != 0)
        throw CryptoError(Code::decryptionFailed);
    return plaintext;
}

SecretBytes randomBytes(qsizetype count) {
    Sodium::ensureInitialized();
    // A negative count is treated as 0 and gives an empty buffer.
    SecretBytes buffer(std::max<qsizetype>(0, count));
    if (!buffer.isEmpty())
        randombytes_buf(buffer.data(), static_cast<size_t>(buffer.size()));
    return buffer;
}

quint32 randomUniform(quint32 upperBound) {
    Sodium::ensureInitialized();
    // libsodium draws again where a plain remainder would favour small numbers. The result is
    // below the bound, and a bound of 0 or 1 gives 0.
    return randombytes_uniform(upperBound);
}

QByteArray randomSalt() {
    Sodium::ensureInitialized();
    // A salt is not secret, so it needs no SecretBytes; it is filled at once, as the array starts
    // uninitialised.
    QByteArray salt(saltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), saltBytes);
    return salt;
}

SecretBytes generateVaultKey() {
    return randomBytes(keyBytes);
}

void wipe(SecretBytes& buffer) {
    buffer.wipe();
}

void wipe(QByteArray& buffer) {
    // Zeroing has to come before clear(), which lets the memory go without overwriting it.
    if (!buffer.isEmpty())
        sodium_memzero(buffer.data(), static_cast<size_t>(buffer.size()));
    buffer.clear();
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    // Only the contents are compared in constant time; a difference in length shows at once.
    if (a.size() != b.size())
        return false;
    // Two empty views are equal, and their pointers, which may be null, never reach libsodium.
    if (a.isEmpty())
        return true;
    Sodium::ensureInitialized();
    return sodium_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

} // namespace quiventra::VaultCrypto
