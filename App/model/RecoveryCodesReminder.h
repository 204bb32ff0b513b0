#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace quiventra {

// Remembers, beyond the two-factor pane that lost them, that a new set of recovery codes went away
// before the user confirmed saving it (the vault locked while they were shown, or they came back
// when no pane could show them), so that the account's next two-factor pane says so once. Kept in
// memory only; the codes themselves are never kept.
class RecoveryCodesReminder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A set of the account's codes was lost unconfirmed.
    void remember(const QString& accountID);
    // Whether a pane of this account should say so now.
    bool isDue(const std::optional<QString>& accountID) const;
    // The pane said it; a newer loss is remembered anew.
    void acknowledge();

signals:
    void dueChanged();

private:
    std::optional<QString> m_accountID;
};

} // namespace quiventra
