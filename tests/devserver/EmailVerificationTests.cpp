/*
 * Takes accounts on a dev server that demands a confirmed email address through registration,
 * refused sign-in, code entry, resend and logout. A refused login hands out a verification token,
 * and the mailed code, read from the server's outbox, confirms the address only together with such
 * a token. Each test therefore gets its token from registerAndChallenge before it verifies
 * anything. Moving the server's clock crosses the resend wait and the lifetimes of code and token
 * without sleeping.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

#include <regex>

using namespace quiventra::test;
using nlohmann::json;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own server and outbox. `server`
// must stay declared before `api`, which is constructed from it.
class DevServerEmailVerification : public testing::Test {
protected:
    // The lambda runs at once, so the option is set before the process object is constructed.
    DevServerProcess server{[] {
        DevServerProcess::Options options;
        options.verifyEmail = true;
        return options;
    }()};
    ServerClient api{server};
    const std::string email = "new@example.org";
    const std::string key = ServerClient::authKey('v');

    // Registers and returns the verification token of the refused first sign-in.
    std::string registerAndChallenge() {
        const auto registered = api.registerAccount(email, key);
        EXPECT_EQ(registered.body["emailVerification"], json({{"required", true}, {"emailSent", true}}));
        const auto refused = api.login(email, key);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(errorCode(refused), "email_unverified");
        // The checks above do not stop the test; if the reply's verification object has no token,
        // the result is an empty string.
        return refused.body["verification"].value("token", "");
    }

    JsonReply verify(const std::string& token, const std::string& value) {
        return api.call("POST", "/api/v1/accounts/verify-email", {{"code", value}}, token);
    }
};

// Gives a code of the right shape that surely differs from the right one: "00000000" yields
// "11111111", anything else yields "00000000". A refusal is then due to the digits, not the
// format.
std::string wrong(const std::string& right) {
    return right == "00000000" ? "11111111" : "00000000";
}

} // namespace

TEST_F(DevServerEmailVerification, CodeFromTheOutboxConfirmsTheAddress) {
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/policy").body["emailVerification"], true);
    const std::string token = registerAndChallenge();
    EXPECT_TRUE(std::regex_match(token, std::regex("[A-Za-z0-9_-]{43}")));
    // The token from this second refusal is tried again after the confirmation, which is made with
    // the first.
    const auto refused = api.login(email, key);
    EXPECT_EQ(refused.body["verification"]["email"], email);
    // The code mailed at registration is still good: no second mail, and the resend wait shows.
    EXPECT_GT(refused.body["verification"]["resendAfterSeconds"].get<int>(), 0);
    EXPECT_EQ(json::parse(server.outbox())["mail"].size(), 1u);

    const auto sent = server.lastEmailCode(email);
    // Stops here when no code was mailed, since the lines below dereference the result.
    ASSERT_TRUE(sent);
    EXPECT_TRUE(std::regex_match(*sent, std::regex("[0-9]{8}")));
    EXPECT_NE(server.log().find(*sent), std::string::npos);

    // A verification token is no session, and a session token cannot confirm.
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).status, 401);
    const auto badCode = verify(token, wrong(*sent));
    EXPECT_EQ(badCode.status, 400);
    EXPECT_EQ(errorCode(badCode), "invalid_code");
    // One wrong try has not used up the code.
    ASSERT_EQ(verify(token, *sent).status, 200);
    // Every verification token of the account ended with the confirmation.
    EXPECT_EQ(verify(token, *sent).status, 401);
    const std::string second = refused.body["verification"]["token"];
    EXPECT_EQ(api.call("POST", "/api/v1/accounts/verify-email/resend", nullptr, second).status, 401);

    const auto signedIn = api.login(email, key);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    // The session is valid and the code was right, yet confirming takes a verification token.
    EXPECT_EQ(verify(signedIn.body["token"], *sent).status, 401);
}

TEST_F(DevServerEmailVerification, CodesExpireAndAllowFewTries) {
    std::string token = registerAndChallenge();
    const std::string first = *server.lastEmailCode(email);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(errorCode(verify(token, wrong(first))), "invalid_code");
    // Five wrong tries spend the code: even the right digits now get code_expired instead of
    // invalid_code.
    EXPECT_EQ(errorCode(verify(token, first)), "code_expired");

    // A resend within a minute is refused with the seconds left; then a new code comes.
    const auto early = server.request("POST", "/api/v1/accounts/verify-email/resend", "", token);
    EXPECT_EQ(early.status, 429);
    EXPECT_EQ(json::parse(early.body)["error"]["code"], "rate_limited");
    // One second past the 60 s wait that the resend reply states.
    server.advanceClock(61);
    const auto resent = api.call("POST", "/api/v1/accounts/verify-email/resend", nullptr, token);
    ASSERT_EQ(resent.status, 200) << resent.body;
    EXPECT_EQ(resent.body, json({{"resendAfterSeconds", 60}, {"expiresInSeconds", 900}}));
    const std::string second = *server.lastEmailCode(email);

    // One second past the code's 900 s. The token is 962 s old by now and still accepted, so the
    // error is about the code.
    server.advanceClock(901);
    EXPECT_EQ(errorCode(verify(token, second)), "code_expired");

    // A sign-in after the code expired mails a new one with a fresh token; tokens last an hour.
    token = api.login(email, key).body["verification"]["token"];
    // Three mails: from registration, from the resend and from this sign-in.
    EXPECT_EQ(json::parse(server.outbox())["mail"].size(), 3u);
    server.advanceClock(3601);
    // The code has run out too, but the token is judged first, hence unauthorized and not
    // code_expired.
    EXPECT_EQ(errorCode(verify(token, *server.lastEmailCode(email))), "unauthorized");
}

TEST_F(DevServerEmailVerification, SigningInAgainGivesNoNewCodeBeforeAResendIsDue) {
    const std::string token = registerAndChallenge();
    const std::string first = *server.lastEmailCode(email);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(errorCode(verify(token, wrong(first))), "invalid_code");

    // The spent code stays spent: no mail, no fresh tries, and the wait is shown.
    for (int i = 0; i < 3; ++i) {
        const auto refused = api.login(email, key);
        EXPECT_GT(refused.body["verification"]["resendAfterSeconds"].get<int>(), 0);
        // The right code fails even with the token of a new sign-in, so signing in again cannot
        // win back spent tries.
        EXPECT_EQ(errorCode(verify(refused.body["verification"]["token"], first)), "code_expired");
    }
    EXPECT_EQ(json::parse(server.outbox())["mail"].size(), 1u);

    server.advanceClock(61);
    // Once the wait is over, the sign-in itself mails a new code, without a call to resend.
    const std::string later = api.login(email, key).body["verification"]["token"];
    EXPECT_EQ(json::parse(server.outbox())["mail"].size(), 2u);
    EXPECT_EQ(verify(later, *server.lastEmailCode(email)).status, 200);
}

TEST_F(DevServerEmailVerification, LogoutEndsTheVerificationToken) {
    const std::string token = registerAndChallenge();
    EXPECT_EQ(api.call("POST", "/api/v1/auth/logout", nullptr, token).status, 200);
    // The code is fresh and untried, so the refusal comes from the token that logout ended.
    EXPECT_EQ(errorCode(verify(token, *server.lastEmailCode(email))), "unauthorized");
}
