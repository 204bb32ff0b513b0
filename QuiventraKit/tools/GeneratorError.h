/*
 * Pairs a failure code with its user message; equality looks at the code alone, and userText is
 * static so the constructor can call it before the base exists.
 */
#pragma once

#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra {

// Failures of the password and passphrase generator.
class GeneratorError : public LocalizedError {
public:
    enum class Code {
        noCharacterSets,
        wordlistUnavailable,
    };

    explicit GeneratorError(Code code);

    Code code() const noexcept { return m_code; }
    bool operator==(const GeneratorError& other) const noexcept { return m_code == other.m_code; }

    static QString userText(Code code);

private:
    Code m_code;
};

} // namespace quiventra
