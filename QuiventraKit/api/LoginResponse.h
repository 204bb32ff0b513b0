/*
 * Holds the session token and account record from a sign-in, with the recovery code count when one
 * was sent.
 */
#pragma once

#include "QuiventraKit/api/Account.h"

#include <optional>

namespace quiventra {

// The reply to sign-in.
struct LoginResponse {
    QString token;
    Account account;
    std::optional<qint64> recoveryCodesRemaining;

    static LoginResponse fromJSON(const JSONValue& value);

    bool operator==(const LoginResponse&) const = default;
};

} // namespace quiventra
