/*
 * Helps crypto tests compare results: failures become optional error codes that googletest can
 * print, and secrets convert to and from plain byte arrays.
 */
#pragma once

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "tests/support/AwaitTask.h"

#include <QByteArray>
#include <optional>
#include <ostream>

namespace quiventra {

inline std::ostream& operator<<(std::ostream& out, CryptoError::Code code) {
    return out << CryptoError(code).what() << " (" << static_cast<int>(code) << ")";
}

// The code a call fails with, or nothing when it succeeds.
template <typename F> std::optional<CryptoError::Code> failureOf(F&& call) {
    // Only a CryptoError becomes a code; another exception passes through and fails the test.
    try {
        call();
        return std::nullopt;
    } catch (const CryptoError& error) {
        return error.code();
    }
}

using test::awaitTask;

inline SecretBytes bytesOf(const QByteArray& data) {
    return SecretBytes::copyOf(data);
}
inline QByteArray toByteArray(const SecretBytes& secret) {
    return secret.view().toByteArray();
}

} // namespace quiventra
