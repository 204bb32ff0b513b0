/*
 * Reads a started two-factor enrolment from parsed JSON; either text missing throws
 * WireDecodingError.
 */
#include "QuiventraKit/api/TwoFactorSetup.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

TwoFactorSetup TwoFactorSetup::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    return {Wire::requiredText(o, "secret"), Wire::requiredText(o, "otpauthUri")};
}

} // namespace quiventra
