#include "devserver/core/RateLimiter.h"

#include <gtest/gtest.h>

#include <malloc.h>

using devserver::RateLimiter;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool measuresMemory = false; // the sanitizer's allocator keeps no glibc accounts
#elif defined(__has_feature)
constexpr bool measuresMemory = !__has_feature(address_sanitizer);
#else
constexpr bool measuresMemory = true;
#endif
// Where memory is not measured, twice the cap shows the eviction as well, at a fifth of the time.
constexpr int sprayed = measuresMemory ? 1000000 : 200000;

std::string address(int i) {
    return "address" + std::to_string(i) + "@example.org";
}

} // namespace

TEST(DevServerRateLimiter, RefusesAKeyUntilItsWindowHasPassed) {
    RateLimiter limiter(3, 10000, 1000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.retryAfter("a", 1000), std::nullopt);
        limiter.noteFailure("a", 1000 + i);
    }
    EXPECT_EQ(limiter.retryAfter("a", 5500), 6); // rounded up
    EXPECT_EQ(limiter.retryAfter("b", 5500), std::nullopt);
    EXPECT_EQ(limiter.retryAfter("a", 11000), std::nullopt);

    // A reset starts afresh, and the window of the new failure is its own.
    limiter.noteFailure("c", 20000);
    limiter.reset("c");
    limiter.noteFailure("c", 25000);
    limiter.noteFailure("c", 25000);
    limiter.noteFailure("c", 25000);
    EXPECT_EQ(limiter.retryAfter("c", 31000), 4);
}

TEST(DevServerRateLimiter, ForgetsEveryKeyWhoseWindowHasPassed) {
    RateLimiter limiter(10, 10000, 100000);
    for (int i = 0; i < 5000; ++i)
        limiter.noteFailure(address(i), i);
    EXPECT_EQ(limiter.keysHeld(), 5000u);
    limiter.noteFailure("late@example.org", 12000); // the windows begun up to 2000 have passed
    EXPECT_EQ(limiter.keysHeld(), 3000u);
    EXPECT_EQ(limiter.retryAfter("late@example.org", 16000), std::nullopt);
    EXPECT_EQ(limiter.keysHeld(), 1u);
}

// A million new addresses within one window leave the limiter at its cap, in little memory, and
// the address they were meant to free still refused.
TEST(DevServerRateLimiter, HoldsNoMoreThanItsCapUnderAFloodOfNewKeys) {
    RateLimiter limiter(10, 10 * 60 * 1000, 100000);
    for (int i = 0; i < 10; ++i)
        limiter.noteFailure("victim@example.org", 0);
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (int i = 0; i < sprayed; ++i)
        limiter.noteFailure(address(i), 1 + i / 10000);
    EXPECT_EQ(limiter.keysHeld(), 100000u);
    EXPECT_EQ(limiter.retryAfter("victim@example.org", 200), 600);
    if (measuresMemory)
        EXPECT_LT(mallinfo2().uordblks - heapBefore, std::size_t(40) << 20);
}

// Beyond the cap a new key drops the oldest key still counting; only when every key held is
// refused does it drop the oldest refused one.
TEST(DevServerRateLimiter, DropsTheOldestCountingKeyFirst) {
    RateLimiter limiter(2, 10000, 2);
    limiter.noteFailure("refused", 0);
    limiter.noteFailure("refused", 0);
    limiter.noteFailure("counting", 1);
    limiter.noteFailure("new", 2); // drops "counting"
    limiter.noteFailure("counting", 3);
    limiter.noteFailure("counting", 3); // drops "new", then is refused itself
    EXPECT_TRUE(limiter.retryAfter("refused", 4));
    EXPECT_TRUE(limiter.retryAfter("counting", 4));

    limiter.noteFailure("newer", 5); // every key held is refused: drops the oldest, "refused"
    EXPECT_FALSE(limiter.retryAfter("refused", 6));
    EXPECT_TRUE(limiter.retryAfter("counting", 6));
    EXPECT_EQ(limiter.keysHeld(), 2u);
}
