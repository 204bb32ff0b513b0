/*
 * Runs queued jobs on a set of threads that grows under load and shrinks when idle. Callers and
 * workers share the queue, the idle count and the thread map under one mutex, which is released
 * while a job runs. A thread that ends after an idle wait moves its own handle to ended_, and a
 * later enqueue() or shutdown() joins it.
 */
#include "devserver/http/WorkerPool.h"

#include <chrono>

namespace devserver {

WorkerPool::WorkerPool(std::size_t minimum, std::size_t maximum, const std::atomic<std::int64_t>& idleMs)
    : minimum_(minimum), maximum_(std::max(minimum, maximum)), idleMs_(idleMs) {
    std::lock_guard lock(mutex_);
    while (threads_.size() < minimum_)
        startThread();
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(std::move(job));
    // A notified thread counts as idle until it holds the lock again, so the queue's length is
    // compared: two jobs and one idle thread start another.
    if (!stopping_ && jobs_.size() > idle_ && threads_.size() < maximum_)
        startThread();
    wake_.notify_one();
    joinEnded(lock);
}

void WorkerPool::shutdown() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    while (!threads_.empty()) {
        ended_.push_back(std::move(threads_.begin()->second));
        threads_.erase(threads_.begin());
    }
    joinEnded(lock);
}

void WorkerPool::startThread() {
    // The new thread blocks on mutex_ until its handle is in the map, where work() may look for
    // it.
    std::thread thread([this] { work(); });
    const std::thread::id id = thread.get_id();
    threads_.emplace(id, std::move(thread));
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        const bool woken = wake_.wait_for(lock, std::chrono::milliseconds(idleMs_.load()),
                                          [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        // Jobs come before stopping_, so a shutdown still drains the queue.
        if (jobs_.empty()) {
            if (stopping_)
                return;
            if (!woken && threads_.size() > minimum_) {
                const auto self = threads_.find(std::this_thread::get_id());
                ended_.push_back(std::move(self->second));
                threads_.erase(self);
                return;
            }
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

// Joins outside the lock: an ended thread may still be on its way out of work().
void WorkerPool::joinEnded(std::unique_lock<std::mutex>& lock) {
    std::vector<std::thread> ended = std::move(ended_);
    ended_.clear();
    lock.unlock();
    for (std::thread& thread : ended)
        thread.join();
    lock.lock();
}

} // namespace devserver
