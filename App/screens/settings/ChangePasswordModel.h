#pragma once

#include "QuiventraKit/tools/PasswordStrength.h"

#include <QCoroTask>
#include <QObject>
#include <exception>
#include <optional>

namespace quiventra {

class AppModel;

// The state and rules of the master-password pane: the three typed passwords, the length and
// matching rules checked before anything is sent, and the change itself, one at a time. The
// strength rating is shown only and never blocks. On success the fields empty and a toast says so
// (the toast also when the pane went away meanwhile). The typed passwords are dropped as soon as
// the vault leaves the unlocked state.
class ChangePasswordModel : public QObject {
    Q_OBJECT

public:
    // In characters as the user sees them (grapheme clusters).
    static constexpr int minimumLength = 8;

    explicit ChangePasswordModel(AppModel& app, QObject* parent = nullptr);

    const QString& current() const { return m_current; }
    const QString& newPassword() const { return m_new; }
    const QString& confirmation() const { return m_confirm; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }

    void setCurrent(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmation(const QString& text);

    // The rating of the new password while one is typed.
    std::optional<PasswordStrength> strength() const;
    // All three typed, and no change running.
    bool canSubmit() const;
    // The length rule, then the match under canonical equivalence; only then the change is sent.
    void submit();

    // The first rule the new password and its confirmation break, if any.
    static std::optional<QString> problem(const QString& newPassword, const QString& confirmation);
    static QString lengthMessage();
    static QString mismatchMessage();

signals:
    void changed();

private:
    QCoro::Task<> runChange(qint64 epoch, QString current, QString newPassword);
    void dropSecrets();

    AppModel& m_app;
    QString m_current;
    QString m_new;
    QString m_confirm;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    qint64 m_epoch = 0; // raised whenever the passwords are dropped
};

} // namespace quiventra
