#pragma once

// A figure of a benchmark printed beside its goal: the median of the times its steps took.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quiventra::bench {

// Milliseconds each timed step took.
class StepTimes {
public:
    template <typename Step> void time(Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    double median() const {
        std::vector<double> sorted = m_times;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }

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
