#pragma once

#include "QuiventraKit/security/BiometricKind.h"

#include <optional>

namespace quiventra {

// Whether biometric unlock can be offered now, and with which kind of check.
class BiometricAvailability {
public:
    enum class Case { available, notEnrolled, unavailable };

    static BiometricAvailability available(BiometricKind kind) { return {Case::available, kind}; }
    static BiometricAvailability notEnrolled(std::optional<BiometricKind> kind) {
        return {Case::notEnrolled, kind};
    }
    static BiometricAvailability unavailable() { return {Case::unavailable, std::nullopt}; }

    Case which() const noexcept { return m_case; }
    // The payload of available or notEnrolled; nothing for unavailable.
    std::optional<BiometricKind> kind() const noexcept { return m_kind; }
    bool isAvailable() const noexcept { return m_case == Case::available; }

    bool operator==(const BiometricAvailability&) const = default;

private:
    BiometricAvailability(Case c, std::optional<BiometricKind> kind) : m_case(c), m_kind(kind) {}

    Case m_case;
    std::optional<BiometricKind> m_kind;
};

} // namespace quiventra
