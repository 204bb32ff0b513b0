#pragma once

// A benchmark's figure printed beside its goal: the median over the iterations, so that one slow
// iteration on a busy machine does not move it.

#include <algorithm>
#include <iostream>
#include <vector>

namespace quiventra::bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// "figure: value unit (goal <= goal unit, met)"; a unit of "" for ratios.
inline void reportGoal(const char* figure, double value, double goal, const char* unit = "") {
    const char* space = *unit ? " " : "";
    std::cout << figure << ": " << value << space << unit << " (goal <= " << goal << space << unit << ", "
              << (value <= goal ? "met" : "missed") << ")\n";
}

} // namespace quiventra::bench
