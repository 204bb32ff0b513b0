/*
 * Keeps one pending flag and a list of holds; a quit is approved once a full round of holds lets
 * it pass.
 */
#include "App/model/QuitGuard.h"

#include <QMetaObject>

namespace quiventra {

QuitGuard::QuitGuard(QObject* parent) : QObject(parent) {}

void QuitGuard::addHold(QObject* owner, Hold hold) {
    m_holds.append({owner, std::move(hold)});
    connect(owner, &QObject::destroyed, this, &QuitGuard::resumeLater);
}

void QuitGuard::requestQuit() {
    if (m_pending)
        return;
    setPending(true);
    askHolds();
}

void QuitGuard::resume() {
    if (m_pending)
        resumeLater();
}

void QuitGuard::cancel() {
    setPending(false);
}

void QuitGuard::resumeLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because the quit may have been cancelled or approved since this call
            // was queued; of several queued calls, those after an approval do nothing.
            if (m_pending)
                askHolds();
        },
        Qt::QueuedConnection);
}

void QuitGuard::askHolds() {
    m_holds.removeIf([](const Entry& entry) { return !entry.owner; });
    const QList<Entry> holds = m_holds; // a hold may add or end holds while it is asked
    for (const Entry& entry : holds) {
        // The first hold that returns true ends the round with the quit still pending; later holds
        // are not asked until the next round.
        if (entry.owner && entry.hold())
            return;
    }
    setPending(false);
    emit quitApproved();
}

void QuitGuard::setPending(bool pending) {
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit quitPendingChanged();
}

} // namespace quiventra
