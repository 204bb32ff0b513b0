#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace devserver {

// Counts failures per key in a fixed window; once `maxFailures` are reached the key is refused
// until the window that began with the first failure has passed.
class RateLimiter {
public:
    RateLimiter(int maxFailures, std::int64_t windowMs) : maxFailures_(maxFailures), windowMs_(windowMs) {}

    // Seconds to wait (at least 1) while the key is refused, else nothing.
    std::optional<std::int64_t> retryAfter(const std::string& key, std::int64_t nowMs);
    void noteFailure(const std::string& key, std::int64_t nowMs);
    void reset(const std::string& key) { windows_.erase(key); }

private:
    struct Window {
        std::int64_t startMs = 0;
        int failures = 0;
    };
    int maxFailures_;
    std::int64_t windowMs_;
    std::map<std::string, Window> windows_;
};

} // namespace devserver
