/*
 * Fixes the message at construction, from the code and, for keychain, the status.
 */
#include "QuiventraKit/security/BiometricKeyError.h"

namespace quiventra {

BiometricKeyError::BiometricKeyError(Code code) : BiometricKeyError(code, 0) {}

// userText is static because it runs for the base class, before m_code and m_status are set.
BiometricKeyError::BiometricKeyError(Code code, std::int32_t status)
    : LocalizedError(userText(code, status)), m_code(code), m_status(status) {}

BiometricKeyError BiometricKeyError::keychain(std::int32_t status) {
    return {Code::keychain, status};
}

QString BiometricKeyError::userText(Code code, std::int32_t status) {
    switch (code) {
    case Code::keychain:
        // The one text that uses the status: -50 ends it with "(-50).".
        return QStringLiteral("The Keychain returned an error (%1).").arg(status);
    case Code::notFound:
        return QStringLiteral(
            "Biometric unlock is no longer set up on this device. Unlock with your master password.");
    case Code::cancelled:
        return QStringLiteral("Cancelled.");
    case Code::authenticationFailed:
        return QStringLiteral("Biometric check failed. Unlock with your master password.");
    case Code::biometryUnavailable:
        return QStringLiteral("Biometric unlock is not available on this device right now.");
    case Code::missingEntitlement:
        // On Linux the entitlement is a running keyring service.
        return QStringLiteral(
            "Biometric unlock needs a keyring service (Secret Service), and none is running.");
    }
    // Reached only by a value that is no enumerator, which gets a null string. With no default
    // label, compilers can warn when a new code has no text.
    return {};
}

} // namespace quiventra
