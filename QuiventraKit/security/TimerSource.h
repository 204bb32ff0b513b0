#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quiventra {

// Single-shot timers on the calling (main) thread. Tests drive a manual source instead of waiting.
class TimerSource {
public:
    // A started timer; destroying it cancels it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~TimerSource() = default;
    // Calls fire once, on this thread, when delay has passed.
    virtual std::unique_ptr<Timer> startSingleShot(std::chrono::milliseconds delay,
                                                   std::function<void()> fire) = 0;

    // Timers on the machine's boot-time clock (platform/BootClockTimerSource), which keeps counting
    // while the system sleeps; one for the process. Made by the live configuration.
    static TimerSource& shared();
};

} // namespace quiventra
