/*
 * Wraps OpenSSL's P-256 keys in owning pointers and turns its error returns into exceptions. A
 * private key comes from generate() or privateKeyFrom(), the peer's from publicKeyFrom(), and
 * sharedSecret() combines the two. Both import functions check the curve before they return a key,
 * so the agreement step does not repeat that.
 */
#include "QuiventraKit/crypto/P256.h"

#include "QuiventraKit/crypto/Sodium.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace quiventra::P256 {
namespace {

struct ContextDeleter {
    void operator()(EVP_PKEY_CTX* context) const noexcept { EVP_PKEY_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_PKEY_CTX, ContextDeleter>;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(what);
}

constexpr qsizetype publicKeySize = 65;

} // namespace

void KeyDeleter::operator()(evp_pkey_st* key) const noexcept {
    EVP_PKEY_free(key);
}

Key generate() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        fail("P-256 key generation failed");
    return key;
}

// The size and the leading 0x04 are checked after the export, since a compressed point would take
// 33 bytes and start differently.
QByteArray publicKey(const Key& key) {
    QByteArray out(publicKeySize, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                        reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                                        &length) != 1 ||
        length != size_t(publicKeySize) || out[0] != '\x04')
        fail("P-256 public key export failed");
    return out;
}

Key publicKeyFrom(QByteArrayView x963) {
    // Refuses compressed points and the one-byte point at infinity before OpenSSL parses anything.
    if (x963.size() != publicKeySize || x963[0] != '\x04')
        fail("not an uncompressed P-256 public key");
    Context context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    // OSSL_PARAM takes a non-const pointer, hence a writable array. The parameters point at this
    // array and at the caller's bytes, so both must outlive the fromdata call.
    char group[] = "prime256v1";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<char*>(x963.data()),
                                          size_t(x963.size())),
        OSSL_PARAM_construct_end(),
    };
    EVP_PKEY* raw = nullptr;
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_PUBLIC_KEY, params) != 1)
        fail("P-256 public key import failed");
    Key key(raw);
    // fromdata decodes the point; check it explicitly as well.
    Context check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        fail("P-256 public key is not on the curve");
    return key;
}

SecretBytes privateKeyDer(const Key& key) {
    // A null buffer makes i2d_PrivateKey() allocate one itself. It holds the private key in the
    // clear, so it is zeroed as it is freed once the bytes are copied.
    unsigned char* buffer = nullptr;
    const int length = i2d_PrivateKey(key.get(), &buffer);
    if (length <= 0)
        fail("P-256 private key export failed");
    SecretBytes der(buffer, length);
    OPENSSL_clear_free(buffer, size_t(length));
    return der;
}

Key privateKeyFrom(const SecretBytes& der) {
    // d2i_PrivateKey() moves the pointer it is given past what it read, so it gets a copy.
    const unsigned char* cursor = der.data();
    Key key(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &cursor, long(der.size())));
    if (!key || !EVP_PKEY_is_a(key.get(), "EC"))
        fail("P-256 private key import failed");
    // An EC key may lie on another curve, so its group is compared as well. OpenSSL knows this
    // curve by both names.
    char group[32] = {};
    size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length) !=
            1 ||
        (QByteArrayView(group) != "prime256v1" && QByteArrayView(group) != "P-256"))
        fail("not a P-256 private key");
    return key;
}

SecretBytes sharedSecret(const Key& privateKey, const Key& peerPublicKey) {
    Context context(EVP_PKEY_CTX_new_from_pkey(nullptr, privateKey.get(), nullptr));
    // The first derive call has no buffer and only reports the size, which must be 32 before the
    // secret is allocated.
    size_t length = 0;
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), peerPublicKey.get()) != 1 ||
        EVP_PKEY_derive(context.get(), nullptr, &length) != 1 || length != 32)
        fail("P-256 key agreement failed");
    SecretBytes secret{qsizetype(length)};
    // The result is kept and tested after the wipe, so that a failed derivation clears the stack
    // too.
    const int derived = EVP_PKEY_derive(context.get(), secret.data(), &length);
    Sodium::wipeStack(Sodium::cipherStack); // the agreed point's coordinates pass through the stack
    if (derived != 1 || length != 32)
        fail("P-256 key agreement failed");
    return secret;
}

} // namespace quiventra::P256
