/*
 * Derives a 32-byte key from an agreed secret and uses it to seal or open a small box. A box opens
 * only with the same secret, ephemeral public key, account and associated data it was sealed with,
 * since the first three shape the key and the last is covered by the tag. OpenSSL failures become
 * exceptions, and no partial result is returned.
 */
#include "QuiventraKit/security/BiometricKeyWrapping.h"

#include "QuiventraKit/crypto/Sodium.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace quiventra::BiometricKeyWrapping {
namespace {

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(what);
}

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

SecretBytes wrappingKey(const SecretBytes& sharedSecret, QByteArrayView ephemeralPublicKey,
                        const QString& account) {
    // The account is part of the derivation, so the same secret and salt give another account a
    // different key.
    const QByteArray info = infoPrefix.toByteArray() + account.toUtf8();
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // The context holds its own reference to the algorithm, so this one can go at once; freeing
    // null does nothing.
    EVP_KDF_free(kdf);
    if (!context)
        fail("HKDF unavailable");
    char digest[] = "SHA256";
    // The entries point at their data without copying it, so digest and info must live until the
    // derive call returns. The digest length 0 lets OpenSSL measure the string itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(sharedSecret.data()),
                                          size_t(sharedSecret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(ephemeralPublicKey.data()),
                                          size_t(ephemeralPublicKey.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()),
                                          size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    SecretBytes key{32};
    const int ok = EVP_KDF_derive(context, key.data(), size_t(key.size()), params);
    EVP_KDF_CTX_free(context);
    Sodium::wipeStack(Sodium::cipherStack); // HMAC's blocks of the secret and the key stay on the stack
    // Tested only after the context is freed and the stack wiped, so both also happen when the
    // derivation failed.
    if (ok != 1)
        fail("HKDF failed");
    return key;
}

QByteArray seal(const SecretBytes& key, const SecretBytes& plaintext, QByteArrayView associatedData) {
    // OpenSSL gets a bare pointer and reads 32 bytes from it, whatever the buffer's real size.
    if (key.size() != 32)
        fail("wrapping key must be 32 bytes");
    // A 32-byte vault key gives 12 + 32 + 16 = 60 bytes.
    QByteArray combined(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(combined.data());
    // The nonce is written straight into the front of the result, and the same bytes then
    // initialise the cipher.
    if (RAND_bytes(out, int(nonceSize)) != 1)
        fail("no random bytes");
    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order is fixed by the cipher: associated data first (null output), then the text, then
    // the final step, and only after that can the tag be read.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, key.data(), out) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                          int(associatedData.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), out + nonceSize, &length, plaintext.data(), int(plaintext.size())) !=
            1 ||
        length != int(plaintext.size()) ||
        EVP_EncryptFinal_ex(context.get(), out + nonceSize + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, int(tagSize),
                            out + nonceSize + plaintext.size()) != 1)
        fail("sealing failed");
    context.reset();
    Sodium::wipeStack(Sodium::cipherStack); // what the cipher left of the key it sealed
    return combined;
}

SecretBytes open(const SecretBytes& key, QByteArrayView combined, QByteArrayView associatedData) {
    if (key.size() != 32)
        fail("wrapping key must be 32 bytes");
    if (combined.size() < nonceSize + tagSize)
        fail("sealed box too short");
    // A 60-byte box holds 60 - 12 - 16 = 32 bytes of text; the shortest accepted box, 28 bytes,
    // holds none.
    const qsizetype textSize = combined.size() - nonceSize - tagSize;
    const unsigned char* in = bytes(combined);
    SecretBytes plaintext{textSize};
    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    unsigned char tag[tagSize];
    // The tag is copied because the control call takes a pointer to non-const data.
    std::copy(in + nonceSize + textSize, in + combined.size(), tag);
    unsigned char scratch[16];
    // The text is decrypted before the tag is checked in the final step, so plaintext must not be
    // used until the whole chain has passed. The final step needs an output buffer, but this
    // stream cipher has no bytes left to put in scratch.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, key.data(), in) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                          int(associatedData.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), plaintext.data(), &length, in + nonceSize, int(textSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, int(tagSize), tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(), scratch, &length) != 1)
        fail("sealed box does not open");
    context.reset();
    Sodium::wipeStack(Sodium::cipherStack); // what the cipher left of the key it opened
    return plaintext;
}

} // namespace quiventra::BiometricKeyWrapping
