/*
 * Reads the signup policy from parsed JSON; both members are required.
 */
#include "QuiventraKit/api/SignupPolicy.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

SignupPolicy SignupPolicy::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    const std::optional<RegistrationMode> mode =
        RegistrationModes::fromRawValue(Wire::requiredText(o, "registration"));
    // Throwing keeps an unknown mode from passing as the struct's default, which is open.
    if (!mode)
        throw WireDecodingError("unknown registration mode");
    return {*mode, Wire::requiredFlag(o, "emailVerification")};
}

} // namespace quiventra
