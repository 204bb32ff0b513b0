// Arbitrary bytes as the biometric record file: a record that decodes writes out and decodes to the
// same record, and its keys go through the steps an unlock takes (the ephemeral key as a curve point,
// the wrapping key from it, the sealed vault key opened), each failing only with its own error.
#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/security/BiometricKeyWrapping.h"
#include "QuiventraKit/security/SecureEnclaveRecord.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<SecureEnclaveRecord> record =
        SecureEnclaveRecord::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!record)
        return 0;
    const std::optional<SecureEnclaveRecord> again = SecureEnclaveRecord::decode(record->encoded());
    if (!again || again->version != record->version || again->enclaveKey != record->enclaveKey ||
        again->ephemeralPublicKey != record->ephemeralPublicKey ||
        again->sealedVaultKey != record->sealedVaultKey)
        std::abort();

    static const SecretBytes sharedSecret = SecretBytes::copyOf(QByteArray(32, '\x33'));
    try {
        (void)P256::publicKeyFrom(record->ephemeralPublicKey);
    } catch (const std::runtime_error&) {
    }
    try {
        const SecretBytes wrapping =
            BiometricKeyWrapping::wrappingKey(sharedSecret, record->ephemeralPublicKey, "acc-1");
        (void)BiometricKeyWrapping::open(wrapping, record->sealedVaultKey, "acc-1");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
