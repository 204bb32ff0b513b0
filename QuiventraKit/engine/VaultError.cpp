/*
 * Turns an error code and its payload, if it has one, into an exception whose user text is fixed
 * at construction. Every way of making one ends in the private constructor, which passes the text
 * to the base class and keeps the code and payload for callers and for comparison. A new code
 * needs a case in userText(), and one in operator== too if it carries a payload.
 */
#include "QuiventraKit/engine/VaultError.h"

#include "QuiventraKit/api/APIError.h"

namespace quiventra {

VaultError::VaultError(Code code) : VaultError(code, 0, QString()) {}

// The base class is initialised before the members, so userText() is static and works from the
// arguments alone. For the same reason the message is moved only after the text has been built
// from it.
VaultError::VaultError(Code code, double retryAfter, QString message)
    : LocalizedError(userText(code, retryAfter, message)), m_code(code), m_retryAfter(retryAfter),
      m_message(std::move(message)) {}

VaultError VaultError::rateLimited(double retryAfter) {
    return VaultError(Code::rateLimited, retryAfter, QString());
}

VaultError VaultError::emailConfirmedSignInFailed(const QString& message) {
    return VaultError(Code::emailConfirmedSignInFailed, 0, message);
}

// rateLimited(30) and rateLimited(60) differ, while two errors with the code locked are equal. The
// seconds are compared exactly, without a tolerance.
bool VaultError::operator==(const VaultError& other) const noexcept {
    if (m_code != other.m_code)
        return false;
    if (m_code == Code::rateLimited)
        return m_retryAfter == other.m_retryAfter;
    if (m_code == Code::emailConfirmedSignInFailed)
        return m_message == other.m_message;
    return true;
}

QString VaultError::userText(Code code, double retryAfter, const QString& message) {
    // The switch has no default label, so a compiler that warns about unhandled enum values can
    // point out a code without a text.
    switch (code) {
    case Code::rateLimited:
        // The text is made once, so it keeps naming the wait given at construction and does not
        // count down.
        return QStringLiteral("Too many requests. Try again ") + APIError::waitDescription(retryAfter) + u'.';
    case Code::emailConfirmedSignInFailed:
        // The message is inserted as it stands and a new sentence follows it, so it has to bring
        // its own closing punctuation.
        return QStringLiteral("Your email is confirmed, but signing in failed: ") + message +
               QStringLiteral(" Sign in again with your master password.");
    case Code::notLoggedIn:
        return QStringLiteral("Sign in first.");
    case Code::locked:
        return QStringLiteral("The vault is locked.");
    case Code::sessionEnded:
        return QStringLiteral("Your session ended. Sign in again to sync.");
    case Code::wrongPassword:
        return QStringLiteral("That master password is not correct.");
    case Code::emptyPassword:
        return QStringLiteral("Enter your master password.");
    case Code::invalidEmail:
        return QStringLiteral("Enter a valid email address.");
    case Code::invalidServerURL:
        return QStringLiteral("The server address is not valid.");
    case Code::itemTooLarge:
        // The figure is VaultLimits::maxRowBytes written out: 262144 / 1024 = 256. Change both
        // together.
        return QStringLiteral("This item is too large to save (the limit is 256 KB).");
    case Code::changedElsewhere:
        return QStringLiteral("This was changed on another device, so your change was not applied.");
    case Code::inconsistentServerData:
        return QStringLiteral("The server sent account data that does not match. Sign-in was stopped.");
    case Code::notFound:
        return QStringLiteral("That item no longer exists.");
    case Code::offlineOnly:
        return QStringLiteral("Open the Quiventra app to do that.");
    case Code::missingDraftRevision:
        return QStringLiteral("This item could not be saved because the copy being edited is out of date. "
                              "Open it again and retry.");
    case Code::syncTooLarge:
        return QStringLiteral("The server sent more data than a vault can hold. Sync was stopped.");
    case Code::unknownVault:
        return QStringLiteral("That vault is not available on this device.");
    case Code::defaultVaultIsFixed:
        return QStringLiteral("Your main vault cannot be renamed or deleted.");
    case Code::emptyVaultName:
        return QStringLiteral("Give the vault a name.");
    case Code::noPendingVerification:
        return QStringLiteral("Sign in first to confirm your email address.");
    case Code::verificationExpired:
        return QStringLiteral(
            "This confirmation step timed out. Go back and sign in again to get a new code.");
    case Code::invalidVerificationCode:
        return QStringLiteral("Enter the 8-digit code from the email.");
    case Code::invalidInviteCode:
        return QStringLiteral(
            "That invite code didn't work. It may be mistyped, expired, already used or withdrawn.");
    case Code::emailNotPlain:
        return QStringLiteral("This server sends a confirmation email, so use a plain address such as ") +
               exampleMailbox() + QStringLiteral(" (no spaces, names or accented letters).");
    }
    // Each code returns above. A value without a case would be undefined behaviour here, not an
    // empty text.
    Q_UNREACHABLE();
    return {};
}

} // namespace quiventra
