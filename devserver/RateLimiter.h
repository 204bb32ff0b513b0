#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace devserver {

// Counts failures per key in a fixed window; once `maxFailures` are reached the key is refused
// until the window that began with the first failure has passed. A key is forgotten once its window
// has passed, so the keys held are only those that failed within the last window.
class RateLimiter {
public:
    RateLimiter(int maxFailures, std::int64_t windowMs) : maxFailures_(maxFailures), windowMs_(windowMs) {}

    // Seconds to wait (at least 1) while the key is refused, else nothing.
    std::optional<std::int64_t> retryAfter(const std::string& key, std::int64_t nowMs);
    void noteFailure(const std::string& key, std::int64_t nowMs);
    void reset(const std::string& key) { windows_.erase(key); }

    std::size_t keysHeld() const { return windows_.size(); }

private:
    struct Window {
        std::int64_t startMs = 0;
        int failures = 0;
    };
    // Drops every window that has passed by `nowMs`.
    void forgetPassed(std::int64_t nowMs);

    int maxFailures_;
    std::int64_t windowMs_;
    std::map<std::string, Window> windows_;
    std::deque<std::pair<std::int64_t, std::string>> starts_; // window starts, oldest first
};

} // namespace devserver
