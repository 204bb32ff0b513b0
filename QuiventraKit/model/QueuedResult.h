#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <coroutine>

namespace quiventra {

// Awaits a future of work on another thread and always resumes the awaiting coroutine from its
// thread's event loop, even when the work ended before the co_await (a plain co_await of a finished
// QFuture carries on at once). So an operation that waits for a worker is still running when the
// call that started it returns, whatever the thread scheduling, and what its caller sets up after
// the call (a busy flag, a connection) always comes first.
template <typename T> class QueuedResult {
public:
    explicit QueuedResult(QFuture<T> future) : m_future(std::move(future)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        // The watcher reports a finished future through a posted event, never from here.
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(m_future);
    }

    T await_resume() const { return m_future.result(); }

private:
    QFuture<T> m_future;
};

template <typename T> QueuedResult<T> queuedResult(QFuture<T> future) {
    return QueuedResult<T>(std::move(future));
}

} // namespace quiventra
