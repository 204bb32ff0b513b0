/*
 * Checks an account's verification code or issues another, passing Sessions::verification to the
 * session check in both cases.
 */
#include "devserver/auth/EmailVerification.h"
#include "devserver/auth/Sessions.h"
#include "devserver/core/JsonInput.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"

namespace devserver {

void addEmailVerificationRoutes(Router& router) {
    router.post("/api/v1/accounts/verify-email", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call, Sessions::verification);
        // "verified" is answered whenever confirm returns, so a refused code has to leave it by an
        // exception.
        EmailVerification::confirm(call.state, session.accountId, Input::text(call.body(), "code"));
        return {{"verified", true}};
    });

    router.post("/api/v1/accounts/verify-email/resend", [](Call& call) -> nlohmann::json {
        return EmailVerification::resend(call.state,
                                         Sessions::requireAccount(call, Sessions::verification).account);
    });
}

} // namespace devserver
