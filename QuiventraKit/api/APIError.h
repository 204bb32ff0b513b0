#pragma once

#include "QuiventraKit/api/EmailVerificationChallenge.h"
#include "QuiventraKit/api/Row.h"
#include "QuiventraKit/model/LocalizedError.h"

#include <optional>

namespace quiventra {

// The one error of every server operation: the HTTP status (0 when no reply was used), a machine
// code from the server's error body or from the client itself, a message, and the extras some
// replies carry. Its user text is chosen by code.
class APIError : public LocalizedError {
public:
    APIError(int status, QString code, QString message, std::optional<Row> current = std::nullopt,
             bool rowMissing = false, std::optional<double> retryAfter = std::nullopt,
             std::optional<EmailVerificationChallenge> verification = std::nullopt);

    int status() const { return m_status; }
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const std::optional<Row>& current() const { return m_current; }
    bool rowMissing() const { return m_rowMissing; }
    std::optional<double> retryAfter() const { return m_retryAfter; }
    const std::optional<EmailVerificationChallenge>& verification() const { return m_verification; }

    void setStatus(int status);
    void setCode(QString code);
    void setMessage(QString message);
    void setCurrent(std::optional<Row> current);
    void setRowMissing(bool rowMissing);
    void setRetryAfter(std::optional<double> seconds);
    void setVerification(std::optional<EmailVerificationChallenge> verification);

    // The request ended with its RequestCancellation, before any reply was used.
    static APIError cancelled();

    bool isCancelled() const;
    bool isNetwork() const;
    bool isConflict() const;
    bool isUnauthorized() const;
    bool isInvalidPassword() const;
    bool isEmailUnverified() const;
    bool isRateLimited() const;

    // "in 2 minutes" for 120 seconds; also used by the engine's own rate-limit text.
    static QString waitDescription(double seconds);

    bool operator==(const APIError& other) const;

private:
    void refreshDescription();

    int m_status;
    QString m_code;
    QString m_message;
    std::optional<Row> m_current;
    bool m_rowMissing;
    std::optional<double> m_retryAfter;
    std::optional<EmailVerificationChallenge> m_verification;
};

} // namespace quiventra
