#pragma once

#include "QuiventraKit/security/TimerSource.h"

namespace quiventra {

// Timers on the boot-time clock (timerfd on CLOCK_BOOTTIME): time spent in system sleep counts, so a
// delay that ran out while the machine slept fires as soon as the event loop runs again.
class BootClockTimerSource : public TimerSource {
public:
    std::unique_ptr<Timer> startSingleShot(std::chrono::milliseconds delay,
                                           std::function<void()> fire) override;
};

} // namespace quiventra
