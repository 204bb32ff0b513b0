/*
 * Carries the failure of a server operation and keeps the text shown to the user in step with it.
 * One function picks that text from the status, code, message and retry delay; the constructor
 * hands the result to the LocalizedError base, and the setters of those four values build it
 * again. The predicates then classify the error by its code, its status or both.
 */
#include "QuiventraKit/api/APIError.h"

#include <QHash>

#include <cmath>

namespace quiventra {

namespace {

// The checks run from most to least specific and the first match wins, so a code in the table
// hides the server's own message, and the bare status number is shown only when nothing else
// applies.
QString userText(int status, const QString& code, const QString& message, std::optional<double> retryAfter) {
    // Built once, on the first call. Only codes whose wording needs neither the message nor the
    // retry delay belong here, because the lookup returns before either is looked at.
    static const QHash<QString, QString> fixed{
        {"unauthorized", "Email or master password is not correct, or the session has ended."},
        {"two_factor_required", "Enter your two-factor code to continue."},
        {"invalid_two_factor", "That two-factor code is not correct."},
        {"email_taken", "An account with that email already exists."},
        {"registration_closed", "This server isn't accepting new accounts."},
        {"invite_required", "This server needs an invite code to create an account."},
        {"invite_invalid",
         "That invite code didn't work. It may be mistyped, expired, already used or withdrawn."},
        {"email_unverified", "Confirm your email address to finish setting up this account."},
        {"invalid_code", "That code isn't right. Check the most recent email and try again."},
        {"code_expired", "That code has expired or was tried too many times. Send a new code."},
        {"invalid_password", "That master password is not correct."},
        {"quota_exceeded",
         "Your vault is full. The server stores up to 100 MB per account; delete something to make room."},
        {"conflict", "This was changed on another device."},
        {"redirect_refused", "The server tried to send Quiventra to a different address. Nothing was sent "
                             "there. Check the server address."},
        {"response_too_large",
         "The server sent more data than Quiventra accepts, so the response was not used."},
    };
    if (const auto found = fixed.constFind(code); found != fixed.constEnd())
        return *found;
    if (code == u"network")
        return QStringLiteral("Could not reach the server. ") + message;
    if (code == u"mail_unavailable")
        return retryAfter
                   ? "The server couldn't send the email just now. Try again " +
                         APIError::waitDescription(*retryAfter) + "."
                   : QStringLiteral("The server couldn't send the email just now. Try again in a minute.");
    if (code == u"rate_limited")
        return retryAfter ? "Too many attempts. Try again " + APIError::waitDescription(*retryAfter) + "."
                          : QStringLiteral("Too many attempts. Wait a minute and try again.");
    if (code == u"forbidden")
        return message.isEmpty() ? QStringLiteral("The server refused that request.") : message;
    // Reached only by codes not handled above: a 503 with code "mail_unavailable" keeps its mail
    // text. A 503 without a retry delay falls through to the server's message.
    if (status == 503 && retryAfter)
        return "The server is busy. Try again " + APIError::waitDescription(*retryAfter) + ".";
    if (!message.isEmpty())
        return message;
    return QStringLiteral("The server returned an error (%1).").arg(status);
}

} // namespace

// The base is initialised before the members, so userText reads code and message while they are
// still intact; the moves into m_code and m_message come after it.
APIError::APIError(int status, QString code, QString message, std::optional<Row> current, bool rowMissing,
                   std::optional<double> retryAfter, std::optional<EmailVerificationChallenge> verification)
    : LocalizedError(userText(status, code, message, retryAfter)), m_status(status), m_code(std::move(code)),
      m_message(std::move(message)), m_current(std::move(current)), m_rowMissing(rowMissing),
      m_retryAfter(retryAfter), m_verification(std::move(verification)) {}

// Assigns only the LocalizedError part of this object, which replaces the text and leaves the
// members alone. A setter must store its new value before calling this, since the text is computed
// from the members.
void APIError::refreshDescription() {
    static_cast<LocalizedError&>(*this) = LocalizedError(userText(m_status, m_code, m_message, m_retryAfter));
}

void APIError::setStatus(int status) {
    m_status = status;
    refreshDescription();
}
void APIError::setCode(QString code) {
    m_code = std::move(code);
    refreshDescription();
}
void APIError::setMessage(QString message) {
    m_message = std::move(message);
    refreshDescription();
}
// No refresh here, nor in setRowMissing and setVerification: userText takes none of these three
// values.
void APIError::setCurrent(std::optional<Row> current) {
    m_current = std::move(current);
}
void APIError::setRowMissing(bool rowMissing) {
    m_rowMissing = rowMissing;
}
void APIError::setRetryAfter(std::optional<double> seconds) {
    m_retryAfter = seconds;
    refreshDescription();
}
void APIError::setVerification(std::optional<EmailVerificationChallenge> verification) {
    m_verification = std::move(verification);
}

// Status 0 stands for no reply used. The code has no entry in userText, so the message given here
// is what the user sees.
APIError APIError::cancelled() {
    return APIError(0, QStringLiteral("cancelled"), QStringLiteral("The request was cancelled."));
}

bool APIError::isCancelled() const {
    return m_code == u"cancelled";
}
bool APIError::isNetwork() const {
    return m_code == u"network";
}
// Both parts must match, so a 409 with another code is not a conflict in this sense.
bool APIError::isConflict() const {
    return m_status == 409 && m_code == u"conflict";
}
bool APIError::isUnauthorized() const {
    return m_status == 401 && m_code == u"unauthorized";
}
bool APIError::isInvalidPassword() const {
    return m_code == u"invalid_password";
}
bool APIError::isEmailUnverified() const {
    return m_status == 403 && m_code == u"email_unverified";
}
// A 503 counts only when it carries a retry delay, whatever its code; without one it is treated as
// an ordinary server error.
bool APIError::isRateLimited() const {
    return m_status == 429 || m_code == u"rate_limited" || (m_status == 503 && m_retryAfter.has_value());
}

QString APIError::waitDescription(double seconds) {
    // Rounds up so that the wait is never understated, and shows at least one second: 0 gives "in
    // 1 second" and 1.2 gives "in 2 seconds".
    const double n = std::max(std::ceil(seconds), 1.0);
    if (n <= 89)
        return QStringLiteral("in %1 second%2").arg(qint64(n)).arg(n == 1 ? "" : "s");
    // Here n is at least 90, so m is at least 2 and the plural is right: 90 seconds is 1.5
    // minutes, rounded up to "in 2 minutes".
    const double m = std::ceil(n / 60);
    if (m <= 89)
        return QStringLiteral("in %1 minutes").arg(qint64(m));
    // The same holds for hours: m is at least 90, so 5400 seconds gives 90 minutes and then "in 2
    // hours".
    return QStringLiteral("in %1 hours").arg(qint64(std::ceil(m / 60)));
}

// The user text is left out because it follows from four of the values compared here.
bool APIError::operator==(const APIError& other) const {
    return m_status == other.m_status && m_code == other.m_code && m_message == other.m_message &&
           m_current == other.m_current && m_rowMissing == other.m_rowMissing &&
           m_retryAfter == other.m_retryAfter && m_verification == other.m_verification;
}

} // namespace quiventra
