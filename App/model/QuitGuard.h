#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace quiventra {

// The one place that decides when the program quits. Every way to quit that the program offers (the
// Quit command and its key in any window, the tray's Quit, closing the last window where no tray
// runs) asks here. An end from outside (a signal, the desktop session ending) does not: the program
// is not asked then, it is ended. What must end or be answered first (a save under way, a question)
// registers a hold; a quit asks every hold in turn, and one that makes it wait keeps the quit
// pending until that hold resumes it, when every hold is asked again, or cancels it. A hold goes
// with its owner, and a quit waiting on it is asked again then. Main thread only.
class QuitGuard : public QObject {
    Q_OBJECT

public:
    // Asked for every quit: true makes the quit wait until the hold calls resume() or cancel().
    using Hold = std::function<bool()>;

    explicit QuitGuard(QObject* parent = nullptr);

    // Asks `hold` for every quit while `owner` lives.
    void addHold(QObject* owner, Hold hold);
    // Approves the quit at once when no hold makes it wait, else keeps it pending. A quit asked
    // for while one is pending changes nothing.
    void requestQuit();
    bool isQuitPending() const { return m_pending; }
    // The pending quit goes on: the holds are asked again from the event loop, so the caller
    // returns before anything closes. Nothing when no quit is pending.
    void resume();
    // The pending quit is dropped. Nothing when no quit is pending.
    void cancel();

signals:
    void quitPendingChanged();
    // The program is to quit now.
    void quitApproved();

private:
    struct Entry {
        QPointer<QObject> owner;
        Hold hold;
    };

    void askHolds();
    void resumeLater();
    void setPending(bool pending);

    QList<Entry> m_holds;
    bool m_pending = false;
};

} // namespace quiventra
