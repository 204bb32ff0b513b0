/*
 * Keeps pending timers in a map by id and a clock that starts at zero and moves only in advance.
 * Destroying a handle cancels its timer, so the source must outlive its handles.
 */
#pragma once

#include "QuiventraKit/security/TimerSource.h"

#include <map>

namespace quiventra {

// Timers that fire only when the test moves the clock on.
class ManualTimerSource : public TimerSource {
public:
    std::unique_ptr<Timer> startSingleShot(std::chrono::milliseconds delay,
                                           std::function<void()> fire) override {
        // Ids are not reused, so the handle of a fired timer erases nothing when it goes.
        const int id = m_nextId++;
        m_pending.emplace(id, Pending{m_now + delay, std::move(fire)});
        return std::make_unique<Handle>(*this, id);
    }

    // Fires every timer that falls due, earliest first, including ones started while advancing.
    void advance(std::chrono::milliseconds by) {
        const auto until = m_now + by;
        for (;;) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                if (it->second.due <= until && (next == m_pending.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_pending.end())
                break;
            // The clock stops at each due time, so a 5 s timer started by a callback at 10 s falls
            // due at 15 s.
            m_now = next->second.due;
            auto fire = std::move(next->second.fire);
            // Erased before the call, because the callback may start timers or drop its own
            // handle.
            m_pending.erase(next);
            fire();
        }
        m_now = until;
    }

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::function<void()> fire;
    };
    class Handle : public Timer {
    public:
        Handle(ManualTimerSource& source, int id) : m_source(source), m_id(id) {}
        ~Handle() override { m_source.m_pending.erase(m_id); }

    private:
        ManualTimerSource& m_source;
        int m_id;
    };

    std::chrono::milliseconds m_now{0};
    int m_nextId = 0;
    std::map<int, Pending> m_pending;
};

} // namespace quiventra
