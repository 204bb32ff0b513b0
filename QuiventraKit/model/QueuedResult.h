#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <coroutine>
#include <type_traits>

namespace quiventra {

// Awaits a future of work on another thread and resumes the awaiting coroutine from its own
// thread's event loop, even when the work ended before the co_await. (A plain co_await of a QFuture
// carries on at once when the future has already finished, so whether an operation ended inside the
// call that started it would depend on thread scheduling.) With this, an operation that waits for a
// worker is always still running when the call that started it returns, and its caller's own setup
// (a busy flag, a connection, a second key handler) always comes first.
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

    T await_resume() {
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished(); // finished already; rethrows what the work threw
        else
            return m_future.result();
    }

private:
    QFuture<T> m_future;
};

template <typename T> QueuedResult<T> queuedResult(QFuture<T> future) {
    return QueuedResult<T>(std::move(future));
}

} // namespace quiventra
