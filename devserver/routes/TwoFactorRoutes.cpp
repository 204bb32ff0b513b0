/*
 * Turns two-factor sign-in on in two steps and off in one. Setup hands out a secret; enable needs
 * a code that fits the pending secret and answers with recovery codes; disable needs a code too.
 * Enable and disable also ask for the account's authKey, so a session alone cannot change the
 * setting.
 */
#include "devserver/auth/Sessions.h"
#include "devserver/auth/TwoFactor.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"

namespace devserver {

namespace {

// The session is settled first, so authKey is compared only with the account that session belongs
// to.
Account proveKey(Call& call, const nlohmann::json& body) {
    Account account = Sessions::requireAccount(call).account;
    const std::string authKey = Input::text(body, "authKey");
    if (!Accounts::authKeyMatches(account, authKey))
        throw invalidPassword();
    return account;
}

HttpError wrongCode() {
    return HttpError(400, "invalid_two_factor", "The two-factor code is not correct.");
}

} // namespace

void addTwoFactorRoutes(Router& router) {
    router.post("/api/v1/accounts/2fa/setup", [](Call& call) -> nlohmann::json {
        const Account account = Sessions::requireAccount(call).account;
        if (account.twoFactor)
            throw HttpError(400, "two_factor_enabled", "Two-factor sign-in is already on.");
        const std::string secret = TwoFactor::beginSetup(call.state, account);
        // The same secret in the URI form that authenticator apps read, asking for six digits
        // every 30 seconds. These values must agree with how codes are checked.
        const std::string uri = "otpauth://totp/Quiventra:" + account.email + "?secret=" + secret +
                                "&issuer=Quiventra&algorithm=SHA1&digits=6&period=30";
        return {{"secret", secret}, {"otpauthUri", uri}};
    });

    router.post("/api/v1/accounts/2fa/enable", [](Call& call) -> nlohmann::json {
        const nlohmann::json body = call.body();
        const std::string code = Input::text(body, "code");
        const Account account = proveKey(call, body);
        if (account.twoFactor)
            throw HttpError(400, "two_factor_enabled", "Two-factor sign-in is already on.");
        // totpPending is dereferenced below, so this test must stay ahead of it.
        if (!account.totpPending)
            throw HttpError(400, "two_factor_not_set_up", "Start the two-factor setup first.");
        // The limit is asked about before the code is tried, so a limited account learns nothing
        // about its guess. useTotp then runs first, as an argument, and counted receives its
        // outcome.
        TwoFactor::refuseWhileLimited(call.state, account.email);
        if (!TwoFactor::counted(call.state, account.email,
                                TwoFactor::useTotp(call.state, account, *account.totpPending, code)))
            throw wrongCode();
        return {{"recoveryCodes", TwoFactor::enable(call.state, account)}};
    });

    router.post("/api/v1/accounts/2fa/disable", [](Call& call) -> nlohmann::json {
        const nlohmann::json body = call.body();
        const std::string code = Input::text(body, "code");
        const Account account = proveKey(call, body);
        if (!account.twoFactor)
            throw HttpError(400, "two_factor_disabled", "Two-factor sign-in is not on.");
        TwoFactor::refuseWhileLimited(call.state, account.email);
        // Filled in by checkCode, but it does not affect what follows.
        bool usedRecovery = false;
        if (!TwoFactor::counted(call.state, account.email,
                                TwoFactor::checkCode(call.state, account, code, usedRecovery)))
            throw wrongCode();
        TwoFactor::disable(call.state, account);
        return nlohmann::json::object();
    });
}

} // namespace devserver
