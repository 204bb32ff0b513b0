#include "devserver/auth/TwoFactor.h"

#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/server/Router.h"
#include "devserver/server/Routes.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"

#include <cctype>
#include <optional>

namespace devserver {

namespace TwoFactor {

// Recovery codes are compared without blanks and hyphens and in lower case.
std::string normalizedRecoveryCode(const std::string& code) {
    std::string out;
    for (unsigned char c : code)
        if (!std::isspace(c) && c != '-')
            out += char(std::tolower(c));
    return out;
}

std::string newRecoveryCode() {
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    std::string code;
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            code += '-';
        code += alphabet[Crypto::randomBelow(sizeof alphabet - 1)];
    }
    return code;
}

bool isSixDigits(const std::string& code) {
    if (code.size() != 6)
        return false;
    for (unsigned char c : code)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::int64_t lastUsedStep(ServerState& state, const Account& account) {
    Statement s(state.db, "SELECT totp_used_step FROM accounts WHERE id = ?");
    s.bind(1, account.id);
    return s.step() ? s.integer(0) : -1;
}

bool useTotp(ServerState& state, const Account& account, const std::string& secretBase32,
             const std::string& code) {
    const auto secret = Crypto::fromBase32(secretBase32);
    if (!secret || !isSixDigits(code))
        return false;
    const std::int64_t step = state.clock.nowSeconds() / 30;
    const std::int64_t lastUsed = lastUsedStep(state, account);
    std::optional<std::int64_t> matched;
    for (std::int64_t s = step - 1; s <= step + 1; ++s)
        if (Crypto::equal(Crypto::totp(*secret, s), code) & (s > lastUsed))
            matched = s;
    if (!matched)
        return false;
    Statement(state.db, "UPDATE accounts SET totp_used_step = ? WHERE id = ?")
        .bind(1, *matched)
        .bind(2, account.id)
        .run();
    return true;
}

bool useRecoveryCode(ServerState& state, const Account& account, const std::string& code) {
    const std::string normalized = normalizedRecoveryCode(code);
    if (normalized.empty())
        return false;
    const std::string hash = Accounts::hashAccountSecret(state.secret, account, normalized);
    Statement s(state.db, "DELETE FROM recovery_codes WHERE account_id = ? AND code_hash = ?");
    s.bind(1, account.id).bind(2, hash).run();
    return state.db.changes() > 0;
}

std::int64_t recoveryCodesLeft(ServerState& state, const std::string& accountId) {
    Statement s(state.db, "SELECT COUNT(*) FROM recovery_codes WHERE account_id = ?");
    s.bind(1, accountId);
    return s.step() ? s.integer(0) : 0;
}

bool checkCode(ServerState& state, const Account& account, const std::string& code, bool& usedRecovery) {
    usedRecovery = false;
    if (account.totpSecret && useTotp(state, account, *account.totpSecret, code))
        return true;
    usedRecovery = useRecoveryCode(state, account, code);
    return usedRecovery;
}

void refuseWhileLimited(ServerState& state, const std::string& email) {
    if (const auto wait = state.signIn.retryAfter(email, state.clock.nowMs()))
        throw rateLimited(*wait);
}

bool counted(ServerState& state, const std::string& email, bool codeMatched) {
    if (codeMatched)
        state.signIn.reset(email);
    else
        state.signIn.noteFailure(email, state.clock.nowMs());
    return codeMatched;
}

} // namespace TwoFactor

namespace {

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
        const std::string secret = Crypto::base32(Crypto::randomBytes(20));
        Statement(call.state.db, "UPDATE accounts SET totp_pending = ? WHERE id = ?")
            .bind(1, secret)
            .bind(2, account.id)
            .run();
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
        if (!account.totpPending)
            throw HttpError(400, "two_factor_not_set_up", "Start the two-factor setup first.");
        TwoFactor::refuseWhileLimited(call.state, account.email);
        if (!TwoFactor::counted(call.state, account.email,
                                TwoFactor::useTotp(call.state, account, *account.totpPending, code)))
            throw wrongCode();
        Transaction tx(call.state.db);
        Statement(call.state.db,
                  "UPDATE accounts SET two_factor = 1, totp_secret = totp_pending, totp_pending = NULL "
                  "WHERE id = ?")
            .bind(1, account.id)
            .run();
        Statement(call.state.db, "DELETE FROM recovery_codes WHERE account_id = ?").bind(1, account.id).run();
        nlohmann::json codes = nlohmann::json::array();
        for (int i = 0; i < TwoFactor::recoveryCodeCount; ++i) {
            const std::string recovery = TwoFactor::newRecoveryCode();
            Statement(call.state.db, "INSERT INTO recovery_codes (account_id, code_hash) VALUES (?, ?)")
                .bind(1, account.id)
                .bind(2, Accounts::hashAccountSecret(call.state.secret, account,
                                                     TwoFactor::normalizedRecoveryCode(recovery)))
                .run();
            codes.push_back(recovery);
        }
        tx.commit();
        return {{"recoveryCodes", codes}};
    });

    router.post("/api/v1/accounts/2fa/disable", [](Call& call) -> nlohmann::json {
        const nlohmann::json body = call.body();
        const std::string code = Input::text(body, "code");
        const Account account = proveKey(call, body);
        if (!account.twoFactor)
            throw HttpError(400, "two_factor_disabled", "Two-factor sign-in is not on.");
        TwoFactor::refuseWhileLimited(call.state, account.email);
        bool usedRecovery = false;
        if (!TwoFactor::counted(call.state, account.email,
                                TwoFactor::checkCode(call.state, account, code, usedRecovery)))
            throw wrongCode();
        Transaction tx(call.state.db);
        Statement(call.state.db,
                  "UPDATE accounts SET two_factor = 0, totp_secret = NULL, totp_pending = NULL "
                  "WHERE id = ?")
            .bind(1, account.id)
            .run();
        Statement(call.state.db, "DELETE FROM recovery_codes WHERE account_id = ?").bind(1, account.id).run();
        tx.commit();
        return nlohmann::json::object();
    });
}

} // namespace devserver
