/*
 * Turns the parsed reply to account creation into a record: the account id must be there, while
 * the verification state may be missing.
 */
#include "QuiventraKit/api/RegisterResponse.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

RegisterResponse RegisterResponse::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    RegisterResponse response;
    response.accountId = Wire::requiredText(o, "accountId");
    // find gives nullptr for null as for an absent member, so both leave emailVerification empty.
    if (const JSONValue* state = Wire::find(o, "emailVerification")) {
        const JSONObject& s = Wire::object(*state);
        response.emailVerification =
            EmailVerification{Wire::flagOr(s, "required", false), Wire::flagOr(s, "emailSent", false)};
    }
    return response;
}

} // namespace quiventra
