#pragma once

#include <QString>

namespace quiventra {

// The shape of a generated passphrase.
struct PassphraseOptions {
    static constexpr int minWords = 3;
    static constexpr int maxWords = 12;

    int words;
    QString separator;
    bool capitalize;
    bool includeNumber;

    bool operator==(const PassphraseOptions&) const = default;
};

} // namespace quiventra
