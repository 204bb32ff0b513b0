#pragma once

#include <gtest/gtest.h>

#include <cstdio>

namespace quiventra::test {

// What ctest reads as a run that skipped tests and failed none (the tests' SKIP_REGULAR_EXPRESSION).
inline constexpr const char* skippedMark = "Some tests were skipped, none failed.";

// RUN_ALL_TESTS(), marking a clean run that skipped tests. GoogleTest also reports the tests of a
// suite whose set-up failed as skipped, and the run as failed: that run carries no mark, so that
// ctest counts it as the failure it is, not as a skip.
inline int runAllTests() {
    const int result = RUN_ALL_TESTS();
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        std::printf("%s\n", skippedMark);
    return result;
}

} // namespace quiventra::test
