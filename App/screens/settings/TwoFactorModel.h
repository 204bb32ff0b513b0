#pragma once

#include "QuiventraKit/api/TwoFactorSetup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <optional>

namespace quiventra {

class AppModel;
struct OperationStatus;

// The state and rules of the two-factor pane: which of its four screens shows, when its buttons are
// enabled, and its three operations, one at a time, each failure shown in `errorText` until the next
// operation starts. The fields stay editable meanwhile; an operation takes their values when it
// starts. Everything secret (the setup key, the typed code and password, recovery codes not yet
// confirmed as saved) is dropped as soon as the vault leaves the unlocked state. Codes lost unconfirmed
// that way, with the model, or by coming back when the model can no longer show them, are handed to
// the app model's reminder, which the account's next pane shows once on its "on" screen.
class TwoFactorModel : public QObject {
    Q_OBJECT

public:
    enum class Screen { off, setup, recoveryCodes, on };

    static constexpr int codeLength = 6;

    explicit TwoFactorModel(AppModel& app, QObject* parent = nullptr);
    ~TwoFactorModel() override;

    const std::optional<TwoFactorSetup>& setup() const { return m_setup; }
    const QString& code() const { return m_code; }
    const QString& password() const { return m_password; }
    const std::optional<QStringList>& recoveryCodes() const { return m_recoveryCodes; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // Whether the "on" screen tells that a set of codes was lost unconfirmed.
    bool showsLostCodesNotice() const { return m_showsLostCodesNotice && screen() == Screen::on; }

    void setCode(const QString& code);
    void setPassword(const QString& password);

    // The first that holds: codes to confirm, two-factor on for the account, a setup begun, else off.
    Screen screen() const;
    bool canBegin() const { return !m_busy; }
    // A password, and a code of at least six characters once spaces and tabs are trimmed from its ends.
    bool canEnable() const;
    // A password and any code.
    bool canDisable() const;

    // "Set Up Two-Factor…": asks the server for an authenticator key.
    void begin();
    // "Turn On Two-Factor": on success the recovery codes replace the setup and the fields empty.
    void enable();
    // "Turn Off Two-Factor": on success the fields empty and a toast says so.
    void disable();

    // "Copy All Codes": every code on a line of its own, no line feed after the last.
    QString allCodes() const;
    void copyAllCodes();
    // "I Saved Them".
    void confirmSaved();
    // The user chose to leave the codes behind: dropped, and no reminder.
    void discardCodes();
    // The pane is on screen: a due reminder of lost codes is taken up once, by the "on" screen.
    void presentReminder();

    static QString lostCodesNotice();

signals:
    void changed();

private:
    // What an operation started under; its outcome is applied only while both still hold.
    struct Start {
        QPointer<TwoFactorModel> model;
        qint64 epoch = 0;
        bool isCurrent() const { return model && model->m_epoch == epoch; }
    };

    Start startOperation();
    void finishOperation(const OperationStatus& outcome);
    QCoro::Task<> runBegin(Start start);
    QCoro::Task<> runEnable(Start start, QString code, QString password);
    // Two-factor goes on for the account; codes nobody will see, the pane having gone or dropped its
    // secrets meanwhile, are handed to the reminder.
    static QCoro::Task<QStringList> enableForAccount(QPointer<AppModel> app, Start start,
                                                     std::optional<QString> account, QString code,
                                                     QString password);
    QCoro::Task<> runDisable(Start start, QString password, QString code);
    void dropSecrets();
    // Hands unconfirmed codes to the reminder.
    void forgetCodes();
    std::optional<QString> accountID() const;

    AppModel& m_app;
    std::optional<TwoFactorSetup> m_setup;
    QString m_code;
    QString m_password;
    std::optional<QStringList> m_recoveryCodes;
    QString m_codesAccountID;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    bool m_showsLostCodesNotice = false;
    qint64 m_epoch = 0; // raised whenever the secrets are dropped
};

} // namespace quiventra
