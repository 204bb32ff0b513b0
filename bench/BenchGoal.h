#pragma once

// A figure of a benchmark printed beside its goal: a median, so that one slow iteration on a busy
// machine does not move it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quiventra::bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds each timed step took.
class StepTimes {
public:
    template <typename Step> void time(Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    double median() const { return bench::median(m_times); }

private:
    std::vector<double> m_times;
};

// The figure as a counter with its goal beside it, and whether it met the goal as the label.
inline void reportGoal(benchmark::State& state, const char* figure, double value, double goal) {
    state.counters[figure] = value;
    state.counters["goal"] = goal;
    state.SetLabel(value <= goal ? "goal met" : "goal missed");
}

} // namespace quiventra::bench
