#include "devserver/RateLimiter.h"

#include <gtest/gtest.h>

using devserver::RateLimiter;

TEST(DevServerRateLimiter, RefusesAKeyUntilItsWindowHasPassed) {
    RateLimiter limiter(3, 10000);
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
    RateLimiter limiter(10, 10000);
    for (int i = 0; i < 5000; ++i)
        limiter.noteFailure("address" + std::to_string(i) + "@example.org", i);
    EXPECT_EQ(limiter.keysHeld(), 5000u);
    limiter.noteFailure("late@example.org", 12000); // the windows begun up to 2000 have passed
    EXPECT_EQ(limiter.keysHeld(), 3000u);
    EXPECT_EQ(limiter.retryAfter("late@example.org", 16000), std::nullopt);
    EXPECT_EQ(limiter.keysHeld(), 1u);
}
