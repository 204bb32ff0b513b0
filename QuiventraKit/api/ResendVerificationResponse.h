#pragma once

#include <QtGlobal>

namespace quiventra {

class JSONValue;

// The reply to a request for a new confirmation code; both numbers are bounded to 0...86400.
struct ResendVerificationResponse {
    qint64 resendAfterSeconds = 60;
    qint64 expiresInSeconds = 900;

    static ResendVerificationResponse fromJSON(const JSONValue& value);

    bool operator==(const ResendVerificationResponse&) const = default;
};

} // namespace quiventra
