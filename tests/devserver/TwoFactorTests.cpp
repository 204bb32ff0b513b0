/*
 * Checks two-factor sign-in against a running development server: setup, enabling, signing in with
 * time-based or recovery codes, disabling, single use of codes and the limit on guesses. Codes are
 * computed in the test from the secret that setup returns, for a time the test picks.
 * TwoFactorAccount prepares a signed-in account and tracks how far the server's clock was moved,
 * so that codes fit the server's time and not the machine's. The order of codes matters
 * throughout, because accepting one rules out its own step and the earlier ones.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace quiventra::test;
using nlohmann::json;

namespace {

// A code of another 30-second step than now and its neighbours.
std::string staleCode(const std::string& secret) {
    // 300 seconds are ten steps back, well outside the one step of drift the server accepts.
    return totpCode(secret, unixNow() - 300);
}

// A six-digit code that is none of the codes the server accepts around `at`.
std::string wrongCode(const std::string& secret, long long at) {
    const std::set<std::string> accepted = {totpCode(secret, at - 30), totpCode(secret, at),
                                            totpCode(secret, at + 30)};
    // At most three codes are accepted around `at` and the four candidates differ, so at least one
    // of them is free and the loop returns.
    for (const char* candidate : {"000000", "111111", "222222", "333333"})
        if (!accepted.count(candidate))
            return candidate;
    return {};
}

// An account with two-factor sign-in on, signed in, and the server's clock as the test moves it.
struct TwoFactorAccount {
    // Members are initialised in this order and build on one another: the client needs the server,
    // the token needs email and key, and the secret needs the token. Moving one can make it read a
    // member not yet constructed.
    DevServerProcess server;
    ServerClient api{server};
    std::string email = "otp@example.org";
    std::string key = ServerClient::authKey('o');
    std::string token = api.signUp(email, key);
    // Setup alone hands out the secret. Two-factor sign-in is off until turnOn or enable sends a
    // valid code.
    std::string secret = api.call("POST", "/api/v1/accounts/2fa/setup", nullptr, token).body["secret"];
    long long clockOffset = 0;
    std::vector<std::string> recovery;

    long long serverNow() const { return unixNow() + clockOffset; }
    void advanceClock(long long seconds) {
        // Server clock and offset move together. Moving the server's clock without this method
        // would leave serverNow, and the codes computed from it, behind.
        server.advanceClock(seconds);
        clockOffset += seconds;
    }
    JsonReply enable(const std::string& value) {
        return api.call("POST", "/api/v1/accounts/2fa/enable", {{"code", value}, {"authKey", key}}, token);
    }
    JsonReply disable(const std::string& value) {
        return api.call("POST", "/api/v1/accounts/2fa/disable", {{"authKey", key}, {"code", value}}, token);
    }
    JsonReply signIn(const std::string& value) { return api.login(email, key, {{"totpCode", value}}); }
    // Spends the code of the current step, so a later sign-in needs a code of a later step or a
    // recovery code. A failed ASSERT leaves only this method; the calling test goes on.
    void turnOn() {
        const auto enabled = enable(totpCode(secret, serverNow()));
        ASSERT_EQ(enabled.status, 200) << enabled.body;
        recovery = enabled.body["recoveryCodes"].get<std::vector<std::string>>();
    }
};

} // namespace

TEST(DevServerTwoFactor, EnableSignInWithCodesAndRecoveryCodesThenDisable) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string email = "tf@example.org";
    const std::string key = ServerClient::authKey('t');
    const std::string token = api.signUp(email, key);

    const auto setup = api.call("POST", "/api/v1/accounts/2fa/setup", nullptr, token);
    ASSERT_EQ(setup.status, 200);
    const std::string secret = setup.body["secret"];
    EXPECT_NE(setup.body["otpauthUri"].get<std::string>().find("secret=" + secret), std::string::npos);

    auto enable = [&](const std::string& value, const std::string& authKey) {
        return api.call("POST", "/api/v1/accounts/2fa/enable", {{"code", value}, {"authKey", authKey}},
                        token);
    };
    // A correct code with a wrong key is refused and not spent: otherwise the code of the step
    // before it, which enables two-factor sign-in below, would count as too old.
    const auto wrongKey = enable(totpCode(secret, unixNow()), ServerClient::authKey('x'));
    EXPECT_EQ(wrongKey.status, 403);
    EXPECT_EQ(errorCode(wrongKey), "invalid_password");
    const auto wrongCode = enable(staleCode(secret), key);
    EXPECT_EQ(wrongCode.status, 400);
    EXPECT_EQ(errorCode(wrongCode), "invalid_two_factor");
    // One step of drift is accepted.
    const auto enabled = enable(totpCode(secret, unixNow() - 30), key);
    ASSERT_EQ(enabled.status, 200) << enabled.body;
    const auto recovery = enabled.body["recoveryCodes"].get<std::vector<std::string>>();
    EXPECT_EQ(recovery.size(), 8u);
    EXPECT_EQ(std::set<std::string>(recovery.begin(), recovery.end()).size(), 8u);
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).body["account"]["twoFactorEnabled"],
              true);

    const auto missing = api.login(email, key);
    EXPECT_EQ(missing.status, 401);
    EXPECT_EQ(errorCode(missing), "two_factor_required");
    const auto bad = api.login(email, key, {{"totpCode", staleCode(secret)}});
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(errorCode(bad), "invalid_two_factor");
    const auto withTotp = api.login(email, key, {{"totpCode", totpCode(secret, unixNow())}});
    ASSERT_EQ(withTotp.status, 200);
    EXPECT_EQ(withTotp.body["recoveryCodesRemaining"], 8);
    // A wrong authentication key stays "unauthorized" whatever the code.
    EXPECT_EQ(errorCode(api.login(email, ServerClient::authKey('x'), {{"totpCode", recovery[0]}})),
              "unauthorized");

    // A recovery code works once, in any letter case and without its hyphen.
    std::string typed = recovery[0];
    typed.erase(typed.find('-'), 1);
    for (auto& c : typed)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto recovered = api.login(email, key, {{"totpCode", typed}});
    ASSERT_EQ(recovered.status, 200) << recovered.body;
    // Only the recovery code lowers the count, from 8 to 7; the sign-in with a time-based code had
    // left it at 8.
    EXPECT_EQ(recovered.body["recoveryCodesRemaining"], 7);
    // The stored spelling is refused too, since it is the same code as the one typed in capitals
    // without its hyphen.
    EXPECT_EQ(errorCode(api.login(email, key, {{"totpCode", recovery[0]}})), "invalid_two_factor");

    // Disabling needs the key and a current code (or a recovery code).
    auto disable = [&](const std::string& value) {
        return api.call("POST", "/api/v1/accounts/2fa/disable", {{"authKey", key}, {"code", value}}, token);
    };
    EXPECT_EQ(errorCode(disable(staleCode(secret))), "invalid_two_factor");
    ASSERT_EQ(disable(recovery[1]).status, 200);
    EXPECT_EQ(api.login(email, key).status, 200);
    // The recovery code was not used before, so the refusal is about the state of the account:
    // there is nothing left to disable.
    EXPECT_EQ(errorCode(disable(recovery[2])), "two_factor_disabled");
}

// A one-time code is accepted once, on whichever route, and no code of an earlier step after it;
// the step used survives a restart.
TEST(DevServerTwoFactor, ACodeWorksOnceAndNoOlderCodeAfterIt) {
    TwoFactorAccount account;
    const std::string enabling = totpCode(account.secret, account.serverNow());
    ASSERT_EQ(account.enable(enabling).status, 200);
    EXPECT_EQ(errorCode(account.signIn(enabling)), "invalid_two_factor");

    // With the enabling code in step T, this one belongs to T + 1. It is accepted early and moves
    // the last used step forward, which makes the enabling code both used and older.
    const std::string next = totpCode(account.secret, account.serverNow() + 30); // within the drift
    ASSERT_EQ(account.signIn(next).status, 200);
    account.server.restart();
    EXPECT_EQ(errorCode(account.signIn(next)), "invalid_two_factor");
    EXPECT_EQ(errorCode(account.signIn(enabling)), "invalid_two_factor");
    const auto replayedOff = account.disable(next);
    EXPECT_EQ(replayedOff.status, 400);
    EXPECT_EQ(errorCode(replayedOff), "invalid_two_factor");

    // Two steps on, the current code belongs to about T + 2, later than the T + 1 already used, so
    // it is accepted again.
    account.advanceClock(60);
    const std::string later = totpCode(account.secret, account.serverNow());
    EXPECT_EQ(account.disable(later).status, 200);
}

// Wrong codes on any route that checks one count against the address's sign-in limit: ten
// failures, wrong keys at sign-in included, refuse every code check and sign-in of the address
// with 429 and Retry-After until the window has passed.
TEST(DevServerTwoFactor, CodeGuessesShareTheSignInLimitOnEveryRoute) {
    struct Case {
        const char* path;
        bool turnedOn;
        int wrongStatus;
    };
    const Case cases[] = {
        {"/api/v1/accounts/2fa/disable", true, 400},
        {"/api/v1/accounts/2fa/enable", false, 400},
        {"/api/v1/auth/login", true, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TwoFactorAccount account;
        if (c.turnedOn)
            account.turnOn();
        const auto guess = [&](const std::string& value) {
            // Sign-in takes the address, the device fields and "totpCode"; the other two routes
            // take the code as "code" and know the account by its token.
            const json body = std::string(c.path) == "/api/v1/auth/login"
                                  ? json{{"email", account.email},
                                         {"authKey", account.key},
                                         {"deviceName", "d"},
                                         {"deviceType", "macos"},
                                         {"totpCode", value}}
                                  : json{{"authKey", account.key}, {"code", value}};
            return account.server.request("POST", c.path, body.dump(), account.token);
        };
        // The first of the ten failures is a wrong key without any code. The nine guesses in the
        // loop make up the rest.
        EXPECT_EQ(account.api.login(account.email, ServerClient::authKey('x')).status, 401);
        for (int i = 1; i < 10; ++i) {
            // Recovery codes are guesses as well.
            const auto wrong =
                guess(i % 2 ? wrongCode(account.secret, account.serverNow()) : std::string("aaaaa-bbbbb"));
            EXPECT_EQ(wrong.status, c.wrongStatus);
            EXPECT_EQ(json::parse(wrong.body)["error"]["code"], "invalid_two_factor");
        }
        // The code is correct, so the 429 shows that the limit is applied whatever the code, here
        // and on the sign-in route below.
        const std::string right = totpCode(account.secret, account.serverNow());
        const auto limited = guess(right);
        EXPECT_EQ(limited.status, 429);
        EXPECT_EQ(json::parse(limited.body)["error"]["code"], "rate_limited");
        const int wait = std::stoi(limited.header("retry-after"));
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, 600);
        EXPECT_EQ(errorCode(account.signIn(right)), "rate_limited");

        // 660 seconds lie beyond the longest wait of 600. The code is computed anew because the
        // old one has fallen 22 steps behind.
        account.advanceClock(11 * 60);
        EXPECT_EQ(guess(totpCode(account.secret, account.serverNow())).status, 200);
    }
}
