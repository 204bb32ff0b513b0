#pragma once

#include <QDateTime>

#include <functional>

namespace quiventra::test {

// A clock the test moves by hand: every reading is `now` at that moment.
struct ManualClock {
    QDateTime now;

    // Reads this clock, which must outlive the function.
    std::function<QDateTime()> clock() const {
        return [this] {
            return now;
        };
    }
};

} // namespace quiventra::test
