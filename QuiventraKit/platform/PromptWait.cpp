/*
 * Each wait runs a local event loop that ends on the reply or on giveUpAll, which finds the open
 * loops in a shared set.
 */
#include "QuiventraKit/platform/PromptWait.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QMutex>
#include <QSet>

namespace quiventra::PromptWait {

namespace {

QMutex mutex;
bool givenUp = false;
QSet<QEventLoop*> waiting; // under the mutex, as givenUp

} // namespace

std::optional<QDBusMessage> reply(const QDBusPendingCall& call) {
    QEventLoop loop;
    QDBusPendingCallWatcher watcher(call);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    {
        // Check and insert share one lock, so giveUpAll either is seen here or finds this loop.
        const QMutexLocker locked(&mutex);
        if (givenUp)
            return std::nullopt;
        waiting.insert(&loop);
    }
    if (!watcher.isFinished())
        loop.exec();
    const QMutexLocker locked(&mutex);
    waiting.remove(&loop);
    if (!watcher.isFinished())
        return std::nullopt;
    return watcher.reply();
}

void giveUpAll() {
    const QMutexLocker locked(&mutex);
    givenUp = true;
    // Queued, so a quit sent before exec() starts is not lost but handled inside it.
    for (QEventLoop* loop : std::as_const(waiting))
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
}

} // namespace quiventra::PromptWait
