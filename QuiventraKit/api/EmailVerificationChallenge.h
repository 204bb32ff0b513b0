#pragma once

#include <QString>

namespace quiventra {

class JSONValue;

// An unfinished e-mail confirmation handed over by the server with a 403 "email_unverified".
struct EmailVerificationChallenge {
    QString token; // sent as the bearer token of the verify-email requests
    QString email;
    qint64 resendAfterSeconds = 0;

    // The token is exactly 43 characters of the URL-safe base64 alphabet.
    bool isUsable() const;

    // resendAfterSeconds never fails to read: anything unusable gives 0, the rest is bounded to a day.
    static EmailVerificationChallenge fromJSON(const JSONValue& value);

    bool operator==(const EmailVerificationChallenge&) const = default;
};

} // namespace quiventra
