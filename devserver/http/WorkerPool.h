#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The threads that serve whole requests, one each at a time. A thread is added whenever a request
// would otherwise wait for a busy one, up to `maximum`; a thread beyond the first `minimum` ends
// once it has waited `idleMs` for work, so a burst leaves no crowd of idle threads behind.
class WorkerPool {
public:
    WorkerPool(std::size_t minimum, std::size_t maximum, const std::atomic<std::int64_t>& idleMs);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job);
    void shutdown(); // runs the jobs already queued, then joins every thread

private:
    void startThread(); // with mutex_ held
    void work();
    void joinEnded(std::unique_lock<std::mutex>& lock);

    const std::size_t minimum_;
    const std::size_t maximum_;
    const std::atomic<std::int64_t>& idleMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread> ended_; // threads that ended on their own, to be joined
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace devserver
