/*
 * Turns an error code into the sentence a user reads. The constructor hands that sentence to the
 * base class and keeps the code, so callers can branch on code() without comparing text.
 */
#include "QuiventraKit/crypto/CryptoError.h"

namespace quiventra {

CryptoError::CryptoError(Code code) : LocalizedError(userText(code)), m_code(code) {}

QString CryptoError::userText(Code code) {
    switch (code) {
    case Code::invalidEnvelope:
        return QStringLiteral("The encrypted data is not in a format Quiventra understands.");
    case Code::decryptionFailed:
        return QStringLiteral("Decryption failed. The password is wrong or the data was changed.");
    // These four share one text, so only code() tells which part was malformed.
    case Code::invalidKey:
    case Code::invalidSalt:
    case Code::invalidNonce:
    case Code::invalidEncoding:
        return QStringLiteral("The key material is malformed.");
    case Code::kdfDowngrade:
        return QStringLiteral(
            "The server asked for weaker password hashing than Quiventra allows. Sign-in was stopped.");
    case Code::unsupportedKdf:
        return QStringLiteral("The server asked for password hashing settings this app does not support.");
    case Code::kdfFailed:
        return QStringLiteral("Deriving the key failed (not enough memory).");
    case Code::encryptionFailed:
        return QStringLiteral("Encryption failed.");
    }
    // With no default in the switch, a compiler can warn about a code that has no case.
    Q_UNREACHABLE();
    return {};
}

} // namespace quiventra
