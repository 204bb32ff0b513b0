// Opens arbitrary text as an envelope: it either opens or fails with one of the two envelope errors.
// The same bytes sealed as a plaintext must open again to themselves.
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SecretBytes key = SecretBytes::copyOf(QByteArray(VaultCrypto::keyBytes, '\x5a'));
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString label = AD::item(u"fuzz");

    try {
        (void)VaultCrypto::open(key, QString::fromUtf8(bytes), label);
    } catch (const CryptoError& error) {
        if (error.code() != CryptoError::Code::invalidEnvelope &&
            error.code() != CryptoError::Code::decryptionFailed)
            std::abort();
    }

    const QString envelope = VaultCrypto::seal(key, bytes, label);
    if (VaultCrypto::open(key, envelope, label).view() != bytes)
        std::abort();
    return 0;
}
