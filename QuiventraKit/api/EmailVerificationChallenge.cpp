/*
 * Reads the e-mail confirmation challenge and checks the form of its token. Reading does not judge
 * the token, so a caller must ask isUsable before relying on it, as the error decoder does.
 */
#include "QuiventraKit/api/EmailVerificationChallenge.h"

namespace quiventra {

bool EmailVerificationChallenge::isUsable() const {
    // Counts UTF-8 bytes; a non-ASCII character can't pass, since its bytes fall outside the
    // ranges below.
    const QByteArray bytes = token.toUtf8();
    if (bytes.size() != 43)
        return false;
    for (const char c : bytes) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace quiventra

#include "QuiventraKit/api/WireReader.h"

#include <cmath>

namespace quiventra {

EmailVerificationChallenge EmailVerificationChallenge::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    EmailVerificationChallenge challenge;
    challenge.token = Wire::requiredText(o, "token");
    challenge.email = Wire::textOr(o, "email", {});
    const std::optional<double> seconds = Wire::tolerantNumber(o, "resendAfterSeconds");
    // Non-finite and oversized values are settled before the cast, which could not represent them.
    // So 0.2 gives 1, 30.5 gives 31, 90000 gives 86400, and infinity gives 0.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        challenge.resendAfterSeconds = 0;
    else if (*seconds > 86400)
        challenge.resendAfterSeconds = 86400;
    else
        challenge.resendAfterSeconds = qint64(std::ceil(*seconds));
    return challenge;
}

} // namespace quiventra
