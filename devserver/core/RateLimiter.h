#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace devserver {

// Counts failures per key in a fixed window; once `maxFailures` are reached the key is refused
// until the window that began with the first failure has passed. A key is forgotten once its window
// has passed, so the keys held are only those that failed within the last window, and at most
// `maxKeys` of them: a new key beyond that drops the oldest one still counting, and only when every
// key held is refused the oldest refused one, so a flood of new keys cannot free a refused key.
class RateLimiter {
public:
    RateLimiter(int maxFailures, std::int64_t windowMs, std::size_t maxKeys)
        : maxFailures_(maxFailures), windowMs_(windowMs), maxKeys_(maxKeys) {}

    // Seconds to wait (at least 1) while the key is refused, else nothing.
    std::optional<std::int64_t> retryAfter(const std::string& key, std::int64_t nowMs);
    void noteFailure(const std::string& key, std::int64_t nowMs);
    void reset(const std::string& key);

    std::size_t keysHeld() const { return windows_.size(); }

private:
    using Digest = std::array<char, 32>;
    struct DigestHash {
        std::size_t operator()(const Digest& digest) const {
            std::size_t value = 0;
            std::memcpy(&value, digest.data(), sizeof value);
            return value;
        }
    };
    struct Window {
        std::int64_t startMs = 0;
        int failures = 0;
        std::uint64_t order = 0; // ties of startMs break by arrival
    };
    using Windows = std::unordered_map<Digest, Window, DigestHash>;
    using Queue = std::set<std::pair<std::pair<std::int64_t, std::uint64_t>, const Digest*>>;

    static Digest digestOf(const std::string& key);
    static Queue::value_type entry(const Digest& key, const Window& window) {
        return {{window.startMs, window.order}, &key};
    }
    Queue& queueOf(const Window& window) { return window.failures < maxFailures_ ? counting_ : refused_; }
    void forget(Windows::iterator it);
    void forgetPassed(std::int64_t nowMs);

    int maxFailures_;
    std::int64_t windowMs_;
    std::size_t maxKeys_;
    std::uint64_t arrivals_ = 0;
    Windows windows_;
    // The keys held, oldest window first, apart by whether they are refused.
    Queue counting_;
    Queue refused_;
};

} // namespace devserver
