#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <mutex>

namespace quiventra {

// Ends the requests made under it once cancelled: the operation that awaits one resumes at once
// with a "cancelled" APIError, whatever the server does, and the transport stops a read at its next
// progress check. A write is let run to its end unawaited, so that what it carries still reaches the
// server; a request made under it after the cancel is not sent at all. The engine makes one for each session
// it holds and cancels it as the vault locks, so that no operation of an ended session keeps what it waits
// with. Safe from any thread.
class RequestCancellation {
public:
    RequestCancellation() = default;
    RequestCancellation(const RequestCancellation&) = delete;
    RequestCancellation& operator=(const RequestCancellation&) = delete;

    // Calls every handler added and not yet removed, once, on this thread.
    void cancel();
    bool isCancelled() const;

    // `handler` runs at the cancel (at once when that came already); the returned number removes it.
    quint64 add(std::function<void()> handler);
    void remove(quint64 handle);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    quint64 m_nextHandle = 1;
    std::map<quint64, std::function<void()>> m_handlers;
};

} // namespace quiventra
