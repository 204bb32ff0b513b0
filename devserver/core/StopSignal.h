#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace devserver {

// Raised once when the server is asked to stop, so that work that waits (a scripted delay) ends early.
class StopSignal {
public:
    void raise();
    // Waits for `duration`, or until the signal is raised.
    void sleepFor(std::chrono::milliseconds duration);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

} // namespace devserver
