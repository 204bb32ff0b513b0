/*
 * Holds what account creation gives back and declares the reader that fills it from parsed JSON.
 */
#pragma once

#include <QString>

#include <optional>

namespace quiventra {

class JSONValue;

// The reply to account creation.
struct RegisterResponse {
    struct EmailVerification {
        bool required = false;
        bool emailSent = false;
        bool operator==(const EmailVerification&) const = default;
    };

    QString accountId;
    // Empty when the reply has no such member, which is unequal to one present with both flags
    // false.
    std::optional<EmailVerification> emailVerification;

    static RegisterResponse fromJSON(const JSONValue& value);

    bool operator==(const RegisterResponse&) const = default;
};

} // namespace quiventra
