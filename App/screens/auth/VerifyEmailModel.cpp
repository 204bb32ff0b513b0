/*
 * Runs the e-mail confirmation as a small state machine over m_busy and m_expired. verify and
 * resend set the busy state, emit changed and start a coroutine on the vault client, which settles
 * the state once the engine answers. A typed code passes from setCode through the formatter to
 * verify; runVerify then sorts the outcome into success, failed sign-in, ended confirmation or an
 * ordinary error. When guarded gives back no result, the coroutines stop without touching a
 * member.
 */
#include "App/screens/auth/VerifyEmailModel.h"

#include "App/model/AppModel.h"
#include "App/model/ErrorText.h"
#include "App/model/Operation.h"
#include "App/screens/auth/AuthModel.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/InputRules.h"

namespace quiventra {

namespace {

// QChar::isDigit would also accept the digits of other scripts; here only 0 to 9 count.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString userText(VaultError::Code code) {
    return VaultError(code).errorDescription();
}

// The confirmation step is over for good: the session timed out, was refused or is gone.
bool endsConfirmation(const std::exception_ptr& error) {
    const std::optional<VaultError> failure = ErrorText::failureAs<VaultError>(error);
    return failure && (failure->code() == VaultError::Code::verificationExpired ||
                       failure->code() == VaultError::Code::noPendingVerification);
}

std::optional<QString> signInFailure(const std::exception_ptr& error) {
    const std::optional<VaultError> failure = ErrorText::failureAs<VaultError>(error);
    if (failure && failure->code() == VaultError::Code::emailConfirmedSignInFailed)
        return failure->errorDescription();
    return std::nullopt;
}

// The code is checked, and what follows a confirmation runs, also when the screen went away meanwhile
// (the confirmation signs in, and the root view moves on).
QCoro::Task<> confirm(VaultClient& vault, QString code, std::function<void()> onVerified) {
    // The code and the handler are taken by value, so the coroutine keeps its own copies when the
    // model is gone; the vault is a reference and has to outlive the call. A failure thrown by the
    // await skips onVerified.
    QCoro::Task<> verifying = vault.verifyEmail(std::move(code));
    co_await verifying;
    onVerified();
}

} // namespace

VerifyEmailModel::VerifyEmailModel(AppModel& app, QString email, bool emailSent, Handlers handlers,
                                   QObject* parent)
    : QObject(parent), m_app(app), m_email(std::move(email)), m_emailSent(emailSent),
      m_handlers(std::move(handlers)), m_lastPending(app.vault().pendingVerification()) {
    VaultClient* vault = &app.vault();
    connect(vault, &VaultClient::pendingVerificationChanged, this, [this, vault] {
        // An emptied confirmation is not copied, so the countdown goes on from the last one seen.
        if (vault->pendingVerification())
            m_lastPending = vault->pendingVerification();
    });
    connect(vault, &VaultClient::isWaitingForKeychainChanged, this, &VerifyEmailModel::changed);
    scheduleTick();
}

VerifyEmailModel::~VerifyEmailModel() = default;

void VerifyEmailModel::scheduleTick() {
    // Each shot arms the next one and stores it in m_tick before ticked reaches its listeners.
    m_tick = m_app.timers().startSingleShot(tickInterval, [this] {
        scheduleTick();
        emit ticked();
    });
}

QString VerifyEmailModel::digits() const {
    QString result;
    // Drops the separator the formatter puts in: "1234-5678" gives "12345678".
    for (QChar c : m_code)
        if (isAsciiDigit(c))
            result += c;
    return result;
}

std::optional<QString> VerifyEmailModel::shownInfoText() const {
    // An error hides the info text without clearing it.
    return m_errorText ? std::nullopt : m_infoText;
}

bool VerifyEmailModel::canConfirm() const {
    // expire empties the code, so this turns false then as well.
    return m_busy == Busy::none && digits().size() == 8;
}

bool VerifyEmailModel::showsKeychainWait() const {
    return m_busy == Busy::verify && m_app.vault().isWaitingForKeychain();
}

qint64 VerifyEmailModel::secondsUntilResend() const {
    return m_lastPending ? m_lastPending->secondsUntilResend(m_app.now()) : 0;
}

QString VerifyEmailModel::resendTitle() const {
    const qint64 seconds = secondsUntilResend();
    return seconds == 0 ? QStringLiteral("Send a new code")
                        : QStringLiteral("Send a new code in ") + countdown(seconds);
}

QString VerifyEmailModel::countdown(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VerifyEmailModel::appear() {
    if (!m_emailSent) {
        // A wait still running tells the two cases apart: with it the message points at the timer,
        // without it a new code can be requested at once.
        if (secondsUntilResend() >= 1)
            assign(m_errorText,
                   std::optional<QString>(QStringLiteral(
                       "No code was sent: this address has had several codes recently. Ask for a "
                       "new one when the timer below runs out.")));
        else
            assign(m_errorText, std::optional<QString>(
                                    QStringLiteral("We couldn't send the code. Send a new one below.")));
    }
    emit focusRequested();
}

void VerifyEmailModel::setCode(const QString& typed) {
    assign(m_code, InputRules::formattedVerificationCode(typed));
    const QString complete = digits();
    // m_lastSubmitted stops a repeat from being sent by itself: after 12345678 was refused, typing
    // it again waits for an explicit verify, while 12345679 goes out at once.
    if (complete.size() == 8 && complete != m_lastSubmitted && m_busy == Busy::none)
        verify();
}

// Typed "12345" with the cursor at 5 has five digits before it; in "1234-5" the fifth digit is at
// index 5, so the cursor goes to 6.
int VerifyEmailModel::cursorAfterFormatting(const QString& typed, int cursor, const QString& formatted) {
    int before = 0;
    for (int i = 0; i < std::min<int>(cursor, int(typed.size())); ++i)
        if (isAsciiDigit(typed[i]))
            ++before;
    // The loop below never matches a count of zero and would send the cursor to the end.
    if (before == 0)
        return 0;
    int seen = 0;
    for (int i = 0; i < formatted.size(); ++i)
        if (isAsciiDigit(formatted[i]) && ++seen == before)
            return i + 1;
    // Reached when formatting kept fewer digits than stood before the cursor.
    return int(formatted.size());
}

void VerifyEmailModel::verify() {
    if (m_busy != Busy::none || m_expired)
        return;
    const QString complete = digits();
    if (complete.size() != 8) {
        assign(m_errorText, std::optional(userText(VaultError::Code::invalidVerificationCode)));
        return;
    }
    // The fields are written directly and announced by one changed, so listeners never see a
    // half-set state. Busy is already set by then, so a setCode called from a listener cannot
    // start a second submission.
    m_lastSubmitted = complete;
    m_busy = Busy::verify;
    m_errorText.reset();
    m_infoText.reset();
    emit changed();
    runVerify(complete);
}

void VerifyEmailModel::expire() {
    // Nothing sets this back, so verify stays closed for the rest of this model's life.
    m_expired = true;
    m_code.clear();
    m_errorText = userText(VaultError::Code::verificationExpired);
    m_busy = Busy::none;
    emit changed();
}

QCoro::Task<> VerifyEmailModel::runVerify(QString complete) {
    const std::optional<OperationResult<void>> verified =
        co_await guarded(this, confirm(m_app.vault(), std::move(complete), m_handlers.onVerified));
    if (!verified)
        co_return;
    // onVerified has already run inside confirm, so only the busy state is left to settle.
    if (verified->succeeded()) {
        assign(m_busy, Busy::none);
        co_return;
    }
    if (const std::optional<QString> message = signInFailure(verified->failure)) {
        assign(m_busy, Busy::none);
        m_handlers.onSignInFailed(*message); // the screen leaves: nothing of it is touched after this
        co_return;
    }
    if (endsConfirmation(verified->failure)) {
        expire();
        co_return;
    }
    m_busy = Busy::none;
    m_errorText = verified->errorText();
    // m_lastSubmitted stays, so the refused code does not submit itself again.
    m_code.clear();
    emit changed();
    // Comes after changed, because the view enables the field there and a disabled field cannot
    // take the focus.
    emit focusRequested();
}

void VerifyEmailModel::resend() {
    // Only the busy state is tested here; the waiting time is part of canResend, by which the view
    // enables the link.
    if (m_busy != Busy::none)
        return;
    m_busy = Busy::resend;
    m_errorText.reset();
    m_infoText.reset();
    emit changed();
    runResend();
}

QCoro::Task<> VerifyEmailModel::runResend() {
    // The engine keeps the new waiting time, which restarts the countdown.
    const std::optional<OperationResult<PendingVerification>> sent =
        co_await guarded(this, m_app.vault().resendVerificationEmail());
    if (!sent)
        co_return;
    if (sent->succeeded()) {
        m_infoText = QStringLiteral("We sent a new code to %1. Earlier codes no longer work.").arg(m_email);
        m_code.clear();
        // A new code may happen to have the same digits as the last one and must still submit by
        // itself.
        m_lastSubmitted.clear();
        m_busy = Busy::none;
        emit changed();
        emit focusRequested();
    } else if (endsConfirmation(sent->failure)) {
        expire();
    } else {
        // The code typed so far stays.
        m_errorText = sent->errorText();
        m_busy = Busy::none;
        emit changed();
    }
}

void VerifyEmailModel::back() {
    runBack();
}

void VerifyEmailModel::cancel() {
    // back has no test of its own: the button is disabled through backEnabled, and the key needs
    // the same condition here.
    if (backEnabled())
        back();
}

QCoro::Task<> VerifyEmailModel::runBack() {
    const std::optional<OperationResult<void>> cancelled =
        co_await guarded(this, m_app.vault().cancelVerification());
    // It fails only when the engine went away meanwhile.
    if (cancelled && cancelled->succeeded())
        m_handlers.onBack(); // the screen leaves: nothing of it is touched after this
}

} // namespace quiventra
