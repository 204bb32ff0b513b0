#include "QuiventraKit/api/ResendVerificationResponse.h"

#include "QuiventraKit/api/WireReader.h"

#include <cmath>

namespace quiventra {

namespace {

// A count of seconds that never fails to read: the fallback for anything but a number, otherwise the
// number bounded to one day (not finite counts as 0) with its fraction dropped.
qint64 boundedSeconds(const JSONObject& object, const QString& key, qint64 fallback) {
    const std::optional<double> seconds = Wire::tolerantNumber(object, key);
    if (!seconds)
        return fallback;
    if (!std::isfinite(*seconds))
        return 0;
    return qint64(std::trunc(std::clamp(*seconds, 0.0, 86400.0)));
}

} // namespace

ResendVerificationResponse ResendVerificationResponse::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    return {boundedSeconds(o, "resendAfterSeconds", 60), boundedSeconds(o, "expiresInSeconds", 900)};
}

} // namespace quiventra
