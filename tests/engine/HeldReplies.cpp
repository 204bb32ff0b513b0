/*
 * Runs a request on the live transport first, then blocks its thread if its address matched.
 * `release` and `close` each set a flag under the mutex and wake it. Other requests pass straight
 * through.
 */
#include "HeldReplies.h"

namespace quiventra::test {

HeldReplies::~HeldReplies() {
    close();
}

void HeldReplies::holdNext(QByteArray path) {
    std::lock_guard lock(m_mutex);
    m_path = std::move(path);
}

bool HeldReplies::isHolding() const {
    std::lock_guard lock(m_mutex);
    return m_holding;
}

void HeldReplies::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

HTTPExchange HeldReplies::perform(const HTTPRequest& request, const Limits& limits) {
    bool held = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_path.isEmpty() && request.url.endsWith(m_path)) {
            // Cleared on the first match, so a repeat of the request isn't held too.
            m_path.clear();
            held = true;
        }
    }
    HTTPExchange exchange = m_live.perform(request, limits);
    if (!held)
        return exchange;
    std::unique_lock lock(m_mutex);
    ++m_inside;
    m_holding = true;
    m_released = false;
    m_changed.wait(lock, [this] { return m_released || m_closed; });
    m_holding = false;
    --m_inside;
    m_changed.notify_all();
    return exchange;
}

void HeldReplies::close() {
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
        // Held threads still use the mutex, so the destructor may not go on before the last has
        // left.
        m_changed.wait(lock, [this] { return m_inside == 0; });
    }
    m_live.close();
}

} // namespace quiventra::test
