/*
 * Keeps one slot, shared by the process, for a read that runs on a worker thread. A joinable
 * thread marks the slot as full: start fills it, and take or discard joins the thread before
 * touching the result. The mutex stays held through each join, so a caller may wait for a whole
 * read, and a read must not call back into these functions.
 */
#include "QuiventraKit/engine/cache/HeadReadAhead.h"

#include <exception>
#include <mutex>
#include <thread>

namespace quiventra {

namespace {

struct Pending {
    std::mutex mutex;
    QString key;
    std::thread thread; // joinable while a read waits to be taken
    std::optional<CachedVault> head;
    std::exception_ptr error;

    ~Pending() {
        if (thread.joinable())
            thread.join();
    }
};

Pending& pending() {
    static Pending one;
    return one;
}

} // namespace

void HeadReadAhead::start(QString key, Read read) {
    Pending& p = pending();
    const std::lock_guard lock(p.mutex);
    // Assigning over a joinable std::thread would end the program.
    if (p.thread.joinable())
        p.thread.join();
    p.key = std::move(key);
    p.head.reset();
    p.error = nullptr;
    // The thread alone touches the result until it is joined.
    p.thread = std::thread([&p, read = std::move(read)] {
        try {
            p.head = read();
        } catch (...) {
            p.error = std::current_exception();
        }
    });
}

std::optional<std::optional<CachedVault>> HeadReadAhead::take(const QString& key) {
    Pending& p = pending();
    const std::lock_guard lock(p.mutex);
    if (!p.thread.joinable() || p.key != key)
        return std::nullopt;
    p.thread.join();
    if (p.error)
        std::rethrow_exception(std::exchange(p.error, nullptr));
    // An engaged outer optional around an empty inner one says that the read ended and found
    // nothing.
    return std::optional<std::optional<CachedVault>>(std::in_place, std::exchange(p.head, std::nullopt));
}

void HeadReadAhead::discard() {
    Pending& p = pending();
    const std::lock_guard lock(p.mutex);
    if (p.thread.joinable())
        p.thread.join();
    p.head.reset();
    p.error = nullptr;
}

} // namespace quiventra
