#pragma once

#include "QuiventraKit/model/LocalizedError.h"

#include <cstdint>

namespace quiventra {

// Failures of storing or retrieving a biometric vault key, each with its user text.
class BiometricKeyError : public LocalizedError {
public:
    enum class Code {
        keychain,
        notFound,
        cancelled,
        authenticationFailed,
        biometryUnavailable,
        missingEntitlement
    };

    explicit BiometricKeyError(Code code);
    // The error of a Keychain status no other case covers.
    static BiometricKeyError keychain(std::int32_t status);

    Code code() const noexcept { return m_code; }
    std::int32_t status() const noexcept { return m_status; } // the payload of keychain, else 0

    bool operator==(const BiometricKeyError& other) const noexcept {
        return m_code == other.m_code && m_status == other.m_status;
    }
    auto operator<=>(const BiometricKeyError& other) const noexcept {
        if (auto c = m_code <=> other.m_code; c != 0)
            return c;
        return m_status <=> other.m_status;
    }

private:
    BiometricKeyError(Code code, std::int32_t status);
    static QString userText(Code code, std::int32_t status);

    Code m_code;
    std::int32_t m_status;
};

} // namespace quiventra
