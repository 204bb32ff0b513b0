/*
 * Reads the sign-in reply, handing the nested account to Account::fromJSON; the token and account
 * are required, while the count of remaining recovery codes may be absent.
 */
#include "QuiventraKit/api/LoginResponse.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

LoginResponse LoginResponse::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    LoginResponse response;
    response.token = Wire::requiredText(o, "token");
    response.account = Wire::requiredRecord<Account>(o, "account", &Account::fromJSON);
    response.recoveryCodesRemaining = Wire::optionalInteger(o, "recoveryCodesRemaining");
    return response;
}

} // namespace quiventra
