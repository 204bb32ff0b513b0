#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

struct evp_pkey_st;

namespace quiventra::P256 {

// P-256 key agreement on OpenSSL. Every function throws std::runtime_error on failure.
struct KeyDeleter {
    void operator()(evp_pkey_st* key) const noexcept;
};
using Key = std::unique_ptr<evp_pkey_st, KeyDeleter>;

Key generate();
// The public key in X9.63 form: 0x04, X, Y (65 bytes).
QByteArray publicKey(const Key& key);
// A public key from its X9.63 form; the point must lie on the curve.
Key publicKeyFrom(QByteArrayView x963);
// The private key (with its public half) as DER, and back.
SecretBytes privateKeyDer(const Key& key);
Key privateKeyFrom(const SecretBytes& der);
// The raw ECDH shared secret (the X coordinate, 32 bytes).
SecretBytes sharedSecret(const Key& privateKey, const Key& peerPublicKey);

} // namespace quiventra::P256
