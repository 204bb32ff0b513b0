/*
 * Lets waiting threads be woken early through a flag guarded by a mutex.
 */
#include "devserver/core/StopSignal.h"

namespace devserver {

void StopSignal::raise() {
    {
        std::lock_guard lock(mutex_);
        raised_ = true;
    }
    changed_.notify_all();
}

void StopSignal::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // The predicate ignores spurious wake-ups and returns at once if already raised.
    changed_.wait_for(lock, duration, [this] { return raised_; });
}

} // namespace devserver
