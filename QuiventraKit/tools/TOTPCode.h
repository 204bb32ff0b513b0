#pragma once

#include <QString>

namespace quiventra {

// A current one-time code: exactly `digits` decimal digits, the period it came from and the
// seconds left in it (period down to 1).
struct TOTPCode {
    QString code;
    int period = 30;
    int secondsRemaining = 30;

    bool operator==(const TOTPCode&) const = default;
};

} // namespace quiventra
