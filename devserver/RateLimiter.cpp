/*
 * Keeps a failure window per key, with a queue of window starts beside the map so that expiry only
 * looks at the front. The queue stays in order as long as callers pass times that do not go
 * backwards.
 */
#include "devserver/RateLimiter.h"

namespace devserver {

std::optional<std::int64_t> RateLimiter::retryAfter(const std::string& key, std::int64_t nowMs) {
    forgetPassed(nowMs);
    const auto it = windows_.find(key);
    if (it == windows_.end() || it->second.failures < maxFailures_)
        return std::nullopt;
    // Rounds up to whole seconds: 1 ms left gives 1, 1001 ms left gives 2.
    return (it->second.startMs + windowMs_ - nowMs + 999) / 1000;
}

void RateLimiter::noteFailure(const std::string& key, std::int64_t nowMs) {
    forgetPassed(nowMs);
    auto& window = windows_[key];
    if (window.failures == 0) {
        window = {nowMs, 0};
        starts_.emplace_back(nowMs, key);
    }
    ++window.failures;
}

void RateLimiter::forgetPassed(std::int64_t nowMs) {
    while (!starts_.empty() && starts_.front().first + windowMs_ <= nowMs) {
        const auto it = windows_.find(starts_.front().second);
        // A key reset and failing again since has a later start of its own further on.
        if (it != windows_.end() && it->second.startMs == starts_.front().first)
            windows_.erase(it);
        starts_.pop_front();
    }
}

} // namespace devserver
