#pragma once

#include "QuiventraKit/model/LocalizedError.h"

#include <QString>

namespace quiventra {

// The engine's own failures. Failures of the layers below (APIError, CryptoError, the key stores'
// errors) pass through the engine unchanged unless an operation maps them.
class VaultError : public LocalizedError {
public:
    enum class Code {
        rateLimited,                // payload: seconds still to wait
        emailConfirmedSignInFailed, // payload: the sign-in failure's message
        notLoggedIn,
        locked,
        sessionEnded,
        wrongPassword,
        emptyPassword,
        invalidEmail,
        invalidServerURL,
        itemTooLarge,
        changedElsewhere,
        inconsistentServerData,
        notFound,
        offlineOnly,
        missingDraftRevision,
        syncTooLarge,
        unknownVault,
        defaultVaultIsFixed,
        emptyVaultName,
        noPendingVerification,
        verificationExpired,
        invalidVerificationCode,
        invalidInviteCode,
        emailNotPlain,
    };

    // For the cases without a payload; the two payload cases have their own factories.
    explicit VaultError(Code code);
    static VaultError rateLimited(double retryAfter);
    static VaultError emailConfirmedSignInFailed(const QString& message);

    Code code() const noexcept { return m_code; }
    double retryAfter() const noexcept { return m_retryAfter; }
    const QString& message() const noexcept { return m_message; }

    // Same case and, for the payload cases, the same payload.
    bool operator==(const VaultError& other) const noexcept;

    // The address the emailNotPlain text offers as an example.
    static QString exampleMailbox() { return QStringLiteral("name@example.com"); }

private:
    VaultError(Code code, double retryAfter, QString message);
    static QString userText(Code code, double retryAfter, const QString& message);

    Code m_code;
    double m_retryAfter = 0;
    QString m_message;
};

} // namespace quiventra
