#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The threads that serve connections, one connection each at a time. A thread is added whenever a
// connection would otherwise wait for a busy one, up to `maximum`, so a few clients that hold their
// connections open do not keep the others waiting.
class WorkerPool final : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t minimum, std::size_t maximum);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override; // runs the jobs already queued, then joins every thread

private:
    void startThread(); // with mutex_ held
    void work();

    const std::size_t maximum_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace devserver
