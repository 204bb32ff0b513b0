#pragma once

#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra {

// Failures of reading an authenticator key and computing its codes.
class TOTPError : public LocalizedError {
public:
    enum class Code {
        invalidSecret,
        invalidURI,
        unsupportedType,
        unsupportedAlgorithm,
        invalidDigits,
        invalidPeriod,
    };

    explicit TOTPError(Code code);

    Code code() const noexcept { return m_code; }
    bool operator==(const TOTPError& other) const noexcept { return m_code == other.m_code; }

    static QString userText(Code code);

private:
    Code m_code;
};

} // namespace quiventra
