/*
 * Gives each error code the sentence shown to the user and passes it to the base class when the
 * error is built.
 */
#include "QuiventraKit/tools/TOTPError.h"

namespace quiventra {

// The base is initialised before m_code, so the text must come from the parameter.
TOTPError::TOTPError(Code code) : LocalizedError(userText(code)), m_code(code) {}

QString TOTPError::userText(Code code) {
    switch (code) {
    case Code::invalidSecret:
        return QStringLiteral("The authenticator key is not valid base32.");
    case Code::invalidURI:
        return QStringLiteral("That is not a valid otpauth:// link.");
    case Code::unsupportedType:
        return QStringLiteral("Only time-based (TOTP) codes are supported.");
    case Code::unsupportedAlgorithm:
        return QStringLiteral("The code uses an algorithm Quiventra does not support.");
    case Code::invalidDigits:
        return QStringLiteral("Codes must have 6, 7 or 8 digits.");
    case Code::invalidPeriod:
        return QStringLiteral("The code period is not valid.");
    }
    // Promises the compiler that the switch covers all codes; a new enumerator needs its own case
    // above.
    Q_UNREACHABLE();
    return {};
}

} // namespace quiventra
