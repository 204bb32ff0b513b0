/*
 * Keeps handlers in a table under a mutex and runs them at the cancel, outside the lock.
 */
#include "QuiventraKit/api/RequestCancellation.h"

namespace quiventra {

void RequestCancellation::cancel() {
    std::map<quint64, std::function<void()>> handlers;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        // Once swapped out, the handlers run without the lock, so one may call add or remove here
        // without a deadlock.
        handlers.swap(m_handlers);
    }
    for (auto& [handle, handler] : handlers)
        handler();
}

bool RequestCancellation::isCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

quint64 RequestCancellation::add(std::function<void()> handler) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_cancelled) {
            const quint64 handle = m_nextHandle++;
            m_handlers.emplace(handle, std::move(handler));
            return handle;
        }
    }
    handler();
    // Numbering starts at 1, so 0 stands for no entry and removing it erases nothing.
    return 0;
}

void RequestCancellation::remove(quint64 handle) {
    std::lock_guard lock(m_mutex);
    m_handlers.erase(handle);
}

} // namespace quiventra
