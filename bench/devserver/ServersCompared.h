#pragma once

// The servers a benchmark measures side by side in one run: argument 0 is the one built here, 1 the
// executable named by QUIVENTRA_OTHER_DEVSERVER (an older build, say), skipped when it is not set.

#include "tests/support/DevServerProcess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

namespace quiventra::bench {

inline std::optional<test::DevServerProcess::Options> serverOptions(benchmark::State& state) {
    test::DevServerProcess::Options options;
    if (state.range(0) == 0)
        return options;
    const char* other = std::getenv("QUIVENTRA_OTHER_DEVSERVER");
    if (!other || !*other) {
        state.SkipWithError("QUIVENTRA_OTHER_DEVSERVER names no server to compare with");
        return std::nullopt;
    }
    options.executable = other;
    return options;
}

} // namespace quiventra::bench
