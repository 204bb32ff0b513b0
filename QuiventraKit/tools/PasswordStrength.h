#pragma once

#include <QString>

namespace quiventra {

// A rating of one password: score 0 (very weak) to 4 (very strong), the estimated entropy in bits
// rounded to one decimal, and the label of the score.
struct PasswordStrength {
    int score = 0;
    double entropyBits = 0;
    QString label;

    bool operator==(const PasswordStrength&) const = default;
};

} // namespace quiventra
