/*
 * Reads the system clock with the adjustable offset added, and formats millisecond times as UTC
 * text for storage and HTTP headers.
 */
#include "devserver/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace devserver {

std::int64_t Clock::nowMs() const {
    using namespace std::chrono;
    // The offset is atomic, so advance() may run on another thread while times are being read.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offsetMs_.load();
}

std::string Clock::iso(std::int64_t ms) {
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    // tm counts years from 1900 and months from 0. For example, 1500 ms gives
    // 1970-01-01T00:00:01.500Z.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return text;
}

std::string Clock::httpDate(std::int64_t ms) {
    // Fixed English names keep the header independent of the process locale; the order matches
    // tm_wday, where 0 is Sunday.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

} // namespace devserver
