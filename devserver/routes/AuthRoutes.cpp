/*
 * Registers sign-in and sign-out. A sign-in goes through the attempt limit, the auth key, the
 * e-mail confirmation and the second factor in that order, and the first that refuses ends it with
 * an exception. Past them all, the failure count is reset and a session token is created.
 */
#include "devserver/auth/EmailVerification.h"
#include "devserver/auth/Sessions.h"
#include "devserver/auth/TwoFactor.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"

namespace devserver {

void addAuthRoutes(Router& router) {
    router.post("/api/v1/auth/login", [](Call& call) -> nlohmann::json {
        ServerState& state = call.state;
        const nlohmann::json body = call.body();
        const std::string email = Accounts::normalizedEmail(Input::text(body, "email"));
        const std::string authKey = Input::text(body, "authKey");
        const std::string deviceName = Input::optionalText(body, "deviceName").value_or("");
        const std::string deviceType = Input::optionalText(body, "deviceType").value_or("");
        const auto totpCode = Input::optionalText(body, "totpCode");

        const std::int64_t now = state.clock.nowMs();
        // Comes before the lookup and the hash, so a refusal here costs neither.
        TwoFactor::refuseWhileLimited(state, email);
        const auto account = Accounts::byEmail(state.db, email);
        // An unknown address costs the same hash as a known one.
        const bool keyMatches = account ? Accounts::authKeyMatches(*account, authKey)
                                        : (Accounts::hashAuthKey(Accounts::newAuthSalt(), authKey), false);
        // Without an account keyMatches is false, as the comma expression drops the hash and
        // yields its last operand. So both cases give the same error, and account may be
        // dereferenced below.
        if (!keyMatches) {
            state.signIn.noteFailure(email, now);
            throw unauthorized();
        }
        // Reached only with the right auth key, so a caller without it doesn't learn that the
        // address is unconfirmed.
        if (!account->emailVerified && state.options.verifyEmail)
            throw HttpError(403, "email_unverified", "Confirm the e-mail address first.",
                            {{"verification", EmailVerification::challenge(state, *account)}});

        bool usedRecovery = false;
        if (account->twoFactor) {
            // A missing or empty code gets its own error and doesn't go through counted().
            if (!totpCode || totpCode->empty())
                throw HttpError(401, "two_factor_required", "A two-factor code is required.");
            if (!TwoFactor::counted(state, email,
                                    TwoFactor::checkCode(state, *account, *totpCode, usedRecovery)))
                throw HttpError(401, "invalid_two_factor", "The two-factor code is not correct.");
        }
        // Placed after the second factor, so the right auth key alone doesn't reset the count.
        state.signIn.reset(email);
        const std::string token =
            Sessions::create(state, account->id, Sessions::signedIn, deviceName, deviceType);
        nlohmann::json reply = {{"token", token}, {"account", Accounts::toJson(*account)}};
        if (account->twoFactor)
            reply["recoveryCodesRemaining"] = TwoFactor::recoveryCodesLeft(state, account->id);
        return reply;
    });

    // Ends the session or the e-mail confirmation whose token is given.
    router.post("/api/v1/auth/logout", [](Call& call) -> nlohmann::json {
        if (!Sessions::endByToken(call.state, call.bearer()))
            throw unauthorized();
        return nlohmann::json::object();
    });
}

} // namespace devserver
