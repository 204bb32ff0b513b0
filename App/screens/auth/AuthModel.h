#pragma once

#include "App/model/AssignChanged.h"
#include "QuiventraKit/api/SignupPolicy.h"
#include "QuiventraKit/engine/account/RegisterResult.h"
#include "QuiventraKit/security/TimerSource.h"
#include "QuiventraKit/tools/PasswordStrength.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the sign-in screen: the sign-in and create-account form, what may be submitted, the
// sign-in or sign-up and how each of its outcomes shows, the hand-over to the e-mail confirmation,
// and the server address with the sign-up policy loaded for it. The widget shows this state, hands
// every edit here and follows `changed` and `focusRequested`. Main thread only.
//
// Every co_await of a run is followed by a check that the model (and so its screen) still exists;
// what concerns the whole app (the signed-in engine) is done before that check, since signing in
// itself makes the root view replace the screen.
//
// Spread over three files: AuthModel.cpp (the form's state and hand-overs), AuthModelSubmit.cpp (the
// sign-in or sign-up and its error table) and AuthModelPolicy.cpp (the server address and its
// sign-up policy).
class AuthModel : public QObject {
    Q_OBJECT

public:
    enum class Mode { signIn, create };
    Q_ENUM(Mode)
    // The focus targets, in tab order; none: no field of the screen.
    enum class Field { none, email, password, confirm, invite, code, server };
    Q_ENUM(Field)
    // What the panel shows.
    enum class Panel { form, closed, confirmation };
    Q_ENUM(Panel)

    // An e-mail confirmation waiting for its code, as the confirmation screen is built with.
    struct Confirmation {
        QString email;
        bool emailSent = false;
        bool operator==(const Confirmation&) const = default;
    };

    // The engine's sign-up and sign-in, which a test may replace by scripted ones.
    struct Account {
        std::function<QCoro::Task<RegisterResult>(QString email, QString password,
                                                  std::optional<QString> inviteCode)>
            registerAccount;
        std::function<QCoro::Task<>(QString email, QString password, std::optional<QString> code)> login;
    };

    static constexpr int minimumPasswordLength = 8;
    // How long the typed server address must stay the same before the engine moves to it.
    static constexpr std::chrono::milliseconds policyDelay{600};

    AuthModel(AppModel& app, TimerSource& timers, QObject* parent = nullptr);
    AuthModel(AppModel& app, TimerSource& timers, Account account, QObject* parent = nullptr);
    ~AuthModel() override;

    Mode mode() const { return m_mode; }
    const QString& email() const { return m_email; }
    const QString& password() const { return m_password; }
    const QString& confirm() const { return m_confirm; }
    const QString& code() const { return m_code; }
    bool needsCode() const { return m_needsCode; }
    const QString& inviteCode() const { return m_inviteCode; }
    const std::optional<SignupPolicy>& policy() const { return m_policy; }
    bool inviteDemanded() const { return m_inviteDemanded; }
    const std::optional<Confirmation>& confirmation() const { return m_confirmation; }
    const QString& serverText() const { return m_serverText; }
    bool showServer() const { return m_showServer; }
    bool busy() const { return m_busy; }
    // The run waits on the keyring, which is asking the user (its prompt may open behind the window
    // or on another screen): the line under the button says so.
    bool showsKeychainWait() const;
    static QString keychainWaitText();
    const std::optional<QString>& errorText() const { return m_errorText; }

    // The policy says an invite code is needed, or the server asked for one.
    bool needsInvite() const;
    // A loaded policy that admits no new accounts; a missing policy is never closed.
    bool isPolicyClosed() const;
    bool canSubmit() const;
    Panel panel() const;
    bool showsModePicker() const { return !isPolicyClosed(); }
    // The server field is locked while a sign-in or sign-up runs, so the engine keeps its server.
    bool serverFieldEnabled() const { return !m_busy; }
    QString passwordPlaceholder() const;
    // The estimate the create form shows while a password is typed.
    std::optional<PasswordStrength> strength() const;

    // The typed address as the engine would use it, plain http only for this device.
    std::optional<QUrl> parsedServer() const;
    // "Server: " and the parsed address, or the text as typed when it does not parse.
    QString serverRowText() const;
    static QString serverFooter();

    // Each time the screen appears: the engine's address, its cached policy and a waiting
    // confirmation are taken over.
    void appear();
    void setMode(Mode mode);
    void setEmail(QString email);
    void setPassword(QString password);
    void setConfirm(QString confirm);
    void setCode(QString code);
    void setInviteCode(QString code);
    // Each change of the parsed address restarts the policy load.
    void setServerText(QString text);
    void toggleServer();

    // What Return in a field does; false when the field has no action of its own, so the screen's
    // default action takes the key.
    bool returnPressed(Field field);
    // Validates the form and starts the sign-in or sign-up; nothing while it cannot be submitted.
    void submit();
    void clearSecrets();

    // The confirmation screen's outcomes. The first may run after the screens are gone (the
    // confirmation signs in, and the root view moves on), so it touches the app alone.
    static void confirmationVerified(AppModel& app);
    void confirmationSignInFailed(const QString& message);
    void confirmationLeft();

signals:
    // After every change of the state above.
    void changed();
    void focusRequested(AuthModel::Field field);

private:
    template <typename T> void assign(T& field, T value) {
        if (assignChanged(field, std::move(value)))
            emit changed();
    }
    void setError(std::optional<QString> text) { assign(m_errorText, std::move(text)); }
    void showConfirmation();

    QCoro::Task<> signIn(QUrl server, bool creating);
    // The error table of a failed sign-in or sign-up.
    void failed(const std::exception_ptr& error, bool creating);

    void restartPolicyLoad();
    void continuePolicyLoad(int run);
    QCoro::Task<> loadPolicy(int run);
    void policyLoaded(std::optional<SignupPolicy> policy);

    AppModel& m_app;
    TimerSource& m_timers;
    Account m_account;

    Mode m_mode = Mode::signIn;
    QString m_email;
    QString m_password;
    QString m_confirm;
    QString m_code;
    bool m_needsCode = false;
    QString m_inviteCode;
    std::optional<SignupPolicy> m_policy;
    bool m_inviteDemanded = false;
    std::optional<Confirmation> m_confirmation;
    QString m_serverText;
    bool m_showServer = false;
    bool m_busy = false;
    std::optional<QString> m_errorText;

    // The policy load: the parsed address it runs for, the number of the current run (an older run
    // stops at its next step) and its wait.
    std::optional<QUrl> m_policyKey;
    int m_policyRun = 0;
    std::unique_ptr<TimerSource::Timer> m_policyWait;
};

} // namespace quiventra
