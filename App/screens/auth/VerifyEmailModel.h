#pragma once

#include "App/model/AssignChanged.h"
#include "QuiventraKit/engine/account/PendingVerification.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QCoroTask>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the e-mail confirmation screen: the code as typed and formatted, its submission (by
// itself once per distinct 8-digit value), the request for a new code with its countdown, and the
// expired state, from which only the way back remains. The widget shows this state and follows
// `changed`, `focusRequested` and, for the resend row alone, `ticked`. Main thread only.
class VerifyEmailModel : public QObject {
    Q_OBJECT

public:
    enum class Busy { none, verify, resend };

    struct Handlers {
        // The address is confirmed and the engine signed in. Runs even when the screen has gone
        // meanwhile (signing in makes the root view move on), so it must not reach into the screen.
        std::function<void()> onVerified;
        // Confirmed, but the sign-in after it failed: the message for the sign-in form.
        std::function<void(const QString& message)> onSignInFailed;
        // The confirmation was dropped.
        std::function<void()> onBack;
    };

    static constexpr std::chrono::milliseconds tickInterval{1000};

    VerifyEmailModel(AppModel& app, QString email, bool emailSent, Handlers handlers,
                     QObject* parent = nullptr);
    ~VerifyEmailModel() override;

    const QString& email() const { return m_email; }
    const QString& code() const { return m_code; }
    // The ASCII digits of the code, at most 8.
    QString digits() const;
    Busy busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // Shown only while there is no error.
    std::optional<QString> shownInfoText() const;
    bool expired() const { return m_expired; }

    bool canConfirm() const;
    bool fieldEnabled() const { return m_busy == Busy::none; }
    bool backEnabled() const { return m_busy != Busy::verify; }
    // The confirmation runs and waits on the keyring, which is asking the user: the line under the
    // button says so.
    bool showsKeychainWait() const;
    // Whole seconds until a new code may be asked for, now, by the engine's confirmation as last
    // seen (a correct code ends it before the sign-in that follows ends); 0 when there was none.
    qint64 secondsUntilResend() const;
    bool canResend() const { return secondsUntilResend() == 0 && m_busy == Busy::none; }
    // The link is drawn as one to follow: the wait is over and no confirmation runs (a new code on
    // its way shows as busy instead).
    bool resendLooksLive() const { return secondsUntilResend() == 0 && m_busy != Busy::verify; }
    QString resendTitle() const;
    // 75 gives "1:15", 5 gives "0:05", 3600 gives "60:00".
    static QString countdown(qint64 seconds);

    // Each time the screen shows: the notice for a code that was not sent, the focus in the field.
    void appear();
    // The field's text after an edit: formatted, and submitted when it completes a new code.
    void setCode(const QString& typed);
    // Where the cursor goes in the formatted text: after as many digits as stood before it.
    static int cursorAfterFormatting(const QString& typed, int cursor, const QString& formatted);
    void verify();
    void resend();
    void back();
    // Escape: the way back, except while a confirmation runs.
    void cancel();

signals:
    void changed();
    void focusRequested();
    // Every second while the screen shows, for the countdown.
    void ticked();

private:
    template <typename T> void assign(T& field, T value) {
        if (assignChanged(field, std::move(value)))
            emit changed();
    }
    void scheduleTick();
    void expire();
    QCoro::Task<> runVerify(QString digits);
    QCoro::Task<> runResend();
    QCoro::Task<> runBack();

    AppModel& m_app;
    QString m_email;
    bool m_emailSent;
    Handlers m_handlers;
    QString m_code;
    Busy m_busy = Busy::none;
    std::optional<QString> m_errorText;
    std::optional<QString> m_infoText;
    bool m_expired = false;
    QString m_lastSubmitted;
    std::optional<PendingVerification> m_lastPending;
    std::unique_ptr<TimerSource::Timer> m_tick;
};

} // namespace quiventra
