#pragma once

#include <QObject>
#include <QString>

namespace quiventra {

class QuitGuard;
class VaultClient;

// The question a quit asks while changes of this device live in memory only, the disk having
// refused them (VaultClient::unsavedHeldWrites): the program's end would lose them. It holds every
// quit of the guard while there are such changes: the quit waits for the answer, goes on after
// quitAnyway() and is dropped after stay(). Once nothing is left to lose (the disk or the server
// took the changes) the question is no longer asked, and a quit waiting for it goes on by itself.
// A presenter shows it while isAsking() holds.
class QuitQuestion : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY isAskingChanged)

public:
    QuitQuestion(VaultClient& vault, QuitGuard& quit, QObject* parent = nullptr);

    bool isAsking() const { return m_asking; }
    QString title() const;
    // What would be lost, as the engine names it.
    QString message() const;
    static QString actionText() { return QStringLiteral("Quit Anyway"); }

    void quitAnyway();
    void stay();

signals:
    void isAskingChanged();

private:
    // The guard's hold: whether the quit must wait for an answer.
    bool holdsQuit();
    void setAsking(bool asking);

    VaultClient& m_vault;
    QuitGuard& m_quit;
    bool m_asking = false;
    bool m_agreed = false; // to the quit now pending
};

} // namespace quiventra
