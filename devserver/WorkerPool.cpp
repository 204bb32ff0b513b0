/*
 * Runs queued jobs on threads whose number grows from the minimum to the maximum. enqueue() and
 * the work() loops share the queue and the idle count under `mutex_`.
 */
#include "devserver/WorkerPool.h"

namespace devserver {

WorkerPool::WorkerPool(std::size_t minimum, std::size_t maximum) : maximum_(std::max(minimum, maximum)) {
    std::lock_guard lock(mutex_);
    while (threads_.size() < minimum)
        startThread();
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // A notified thread counts as idle until it has the lock, so the queue's length matters: 2
        // jobs with 1 idle thread start another.
        if (!stopping_ && jobs_.size() > idle_ && threads_.size() < maximum_)
            startThread();
    }
    wake_.notify_one();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the mutex, which the workers need to finish.
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void WorkerPool::startThread() {
    threads_.emplace_back([this] { work(); });
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty())
                return; // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so other threads can take jobs meanwhile.
        job();
    }
}

} // namespace devserver
