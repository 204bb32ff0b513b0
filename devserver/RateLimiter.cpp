#include "devserver/RateLimiter.h"

namespace devserver {

std::optional<std::int64_t> RateLimiter::retryAfter(const std::string& key, std::int64_t nowMs) {
    const auto it = windows_.find(key);
    if (it == windows_.end())
        return std::nullopt;
    const std::int64_t endMs = it->second.startMs + windowMs_;
    if (nowMs >= endMs) {
        windows_.erase(it);
        return std::nullopt;
    }
    if (it->second.failures < maxFailures_)
        return std::nullopt;
    return (endMs - nowMs + 999) / 1000;
}

void RateLimiter::noteFailure(const std::string& key, std::int64_t nowMs) {
    auto& window = windows_[key];
    if (window.failures == 0 || nowMs >= window.startMs + windowMs_)
        window = {nowMs, 0};
    ++window.failures;
}

} // namespace devserver
