/*
 * Turns the three HMAC hashes into their text names and back. The reverse lookup walks the array
 * of values and compares names, so a value left out of the array could be written but not read
 * back.
 */
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace quiventra {

// The HMAC hash of a one-time code.
enum class TOTPAlgorithm { sha1, sha256, sha512 };

inline constexpr std::array<TOTPAlgorithm, 3> allTOTPAlgorithms = {TOTPAlgorithm::sha1, TOTPAlgorithm::sha256,
                                                                   TOTPAlgorithm::sha512};

inline QString rawValue(TOTPAlgorithm algorithm) {
    switch (algorithm) {
    case TOTPAlgorithm::sha1:
        return QStringLiteral("SHA1");
    case TOTPAlgorithm::sha256:
        return QStringLiteral("SHA256");
    case TOTPAlgorithm::sha512:
        return QStringLiteral("SHA512");
    }
    // Reached only by a value outside the enumerators; it yields a null string.
    return {};
}

// Exact, case-sensitive match of a raw value.
inline std::optional<TOTPAlgorithm> totpAlgorithm(QStringView raw) {
    for (TOTPAlgorithm algorithm : allTOTPAlgorithms)
        if (raw == rawValue(algorithm))
            return algorithm;
    return std::nullopt;
}

} // namespace quiventra
