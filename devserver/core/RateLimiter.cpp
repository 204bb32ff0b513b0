/*
 * Counts failures per hashed key and tells how long a key stays refused. The map owns the windows,
 * and two ordered queues point at its keys, each window in the queue its failure count picks.
 * Lookups and new failures first drop passed windows from the front of both queues.
 */
#include "devserver/core/RateLimiter.h"

#include "devserver/core/Crypto.h"

namespace devserver {

RateLimiter::Digest RateLimiter::digestOf(const std::string& key) {
    const std::string hash = Crypto::sha256(key);
    Digest digest{};
    std::memcpy(digest.data(), hash.data(), digest.size());
    return digest;
}

std::optional<std::int64_t> RateLimiter::retryAfter(const std::string& key, std::int64_t nowMs) {
    forgetPassed(nowMs);
    const auto it = windows_.find(digestOf(key));
    if (it == windows_.end() || it->second.failures < maxFailures_)
        return std::nullopt;
    // Rounds up to whole seconds: with 1 ms left, (1 + 999) / 1000 gives 1, not 0.
    return (it->second.startMs + windowMs_ - nowMs + 999) / 1000;
}

void RateLimiter::noteFailure(const std::string& key, std::int64_t nowMs) {
    forgetPassed(nowMs);
    const Digest digest = digestOf(key);
    auto it = windows_.find(digest);
    if (it == windows_.end()) {
        if (windows_.size() >= maxKeys_ && !windows_.empty()) {
            const Queue& oldest = counting_.empty() ? refused_ : counting_;
            forget(windows_.find(*oldest.begin()->second));
        }
        it = windows_.emplace(digest, Window{nowMs, 0, ++arrivals_}).first;
    } else {
        // Taken out before the count changes, because the count decides which queue holds the
        // entry.
        queueOf(it->second).erase(entry(it->first, it->second));
    }
    ++it->second.failures;
    queueOf(it->second).insert(entry(it->first, it->second));
}

void RateLimiter::reset(const std::string& key) {
    const auto it = windows_.find(digestOf(key));
    if (it != windows_.end())
        forget(it);
}

void RateLimiter::forget(Windows::iterator it) {
    // The queue entry points at the key inside the map's node, so it must go first.
    queueOf(it->second).erase(entry(it->first, it->second));
    windows_.erase(it);
}

void RateLimiter::forgetPassed(std::int64_t nowMs) {
    for (Queue* queue : {&counting_, &refused_})
        while (!queue->empty() && queue->begin()->first.first + windowMs_ <= nowMs)
            forget(windows_.find(*queue->begin()->second));
}

} // namespace devserver
