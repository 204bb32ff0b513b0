#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace devserver {

// Wall-clock time in milliseconds since the epoch, shifted by an offset the test hooks may move, so
// expiry and rate-limit windows can be tested without waiting.
class Clock {
public:
    std::int64_t nowMs() const;
    std::int64_t nowSeconds() const { return nowMs() / 1000; }
    void advance(std::int64_t ms) { offsetMs_ += ms; }

    // ISO-8601 UTC with milliseconds, e.g. 2026-01-02T03:04:05.678Z.
    static std::string iso(std::int64_t ms);
    // HTTP date (RFC 7231), e.g. Tue, 15 Dec 2026 22:01:45 GMT.
    static std::string httpDate(std::int64_t ms);
    std::string nowIso() const { return iso(nowMs()); }

private:
    std::atomic<std::int64_t> offsetMs_{0};
};

} // namespace devserver
