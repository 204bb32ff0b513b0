#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of account deletion: the master password typed, the request that deletes the account on
// the server and everything of it on this computer, and its error. A request runs to its end even
// when the sheet closes meanwhile; a success also forgets biometric unlock and its offer.
class DeleteAccountModel : public QObject {
    Q_OBJECT

public:
    explicit DeleteAccountModel(AppModel& app, QObject* parent = nullptr);

    const QString& password() const { return m_password; }
    void setPassword(QString password);
    bool busy() const { return m_busy; }
    // The user text of the last failure, until the next request.
    const std::optional<QString>& errorText() const { return m_errorText; }

    // "Delete Account Permanently" asks for confirmation: not while a request runs or with no
    // password (a password of spaces is one).
    bool canRequest() const;
    // "Delete Everything": sends the request with the password as typed. Ignored while one runs.
    void submit();

signals:
    void changed();

private:
    QCoro::Task<> run(QString password);
    void finish(std::optional<QString> errorText);

    AppModel& m_app;
    QString m_password;
    bool m_busy = false;
    std::optional<QString> m_errorText;
};

} // namespace quiventra
