// E-mail confirmation against a local server that confirms addresses.
#include "SignInFixture.h"

#include "QuiventraKit/engine/VaultError.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

const QString email = QStringLiteral("ann@example.com");

// Options for a server that wants each new address confirmed before it lets the account sign in.
test::DevServerProcess::Options confirming() {
    test::DevServerProcess::Options options;
    options.verifyEmail = true;
    return options;
}

// A sign-up that waits for its e-mail code.
void signUpPending(SignInFixture& f) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    const RegisterResult result =
        await(f.client().registerAccount(email, SignInFixture::password, std::nullopt));
    ASSERT_EQ(result, (RegisterResult{true, true}));
    ASSERT_TRUE(f.client().pendingVerification());
}

// Scripts the server's answer to a login with an unconfirmed address: status 403, with the error
// and, beside it, the challenge whose token and resend delay the client keeps as its pending
// confirmation.
std::string challengeReply(const QString& token) {
    const QJsonObject error{{"code", "email_unverified"}, {"message", "Confirm the address first."}};
    const QJsonObject challenge{{"token", token}, {"email", email}, {"resendAfterSeconds", 60}};
    const QJsonObject script{{"path", "/api/v1/auth/login"},
                             {"status", 403},
                             {"body", QJsonObject{{"error", error}, {"verification", challenge}}}};
    return QJsonDocument(script).toJson().toStdString();
}

} // namespace

TEST(EmailVerification, TheMailedCodeConfirmsTheAddressAndSignsIn) {
    SignInFixture f(confirming());
    // With the clock standing still, the expiry can be compared exactly, to the second.
    f.freezeWallClock();
    signUpPending(f);
    VaultClient& client = f.client();
    const PendingVerification pending = *client.pendingVerification();
    EXPECT_EQ(pending.email, email);
    EXPECT_EQ(pending.expiresAt, f.wallNow().addSecs(3600));
    EXPECT_NEAR(double(f.wallNow().secsTo(pending.resendAvailableAt)), 60.0, 2.0);
    EXPECT_TRUE(pending.emailSent);
    EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
    // Nothing is saved while the address is unconfirmed.
    EXPECT_FALSE(f.storage->load());

    const QString code = f.lastCode(email);
    // The slices below cut the code after its fourth and seventh digits, so its length must be
    // certain first.
    ASSERT_EQ(code.size(), 8);
    f.server.clearRequestLog();
    // Dashes other than "-" and digits of other widths are not a code: nothing is sent.
    for (const QString& typed : {code.left(4) + u'\u2013' + code.mid(4), QStringLiteral("１２３４５６７８")})
        EXPECT_EQ(failureOf<VaultError>(client.verifyEmail(typed)).code(), Code::invalidVerificationCode);
    EXPECT_TRUE(f.requests().empty());

    // A wrong code keeps the confirmation pending.
    const QString wrong = code.left(7) + QChar(code.at(7) == u'0' ? u'1' : u'0');
    EXPECT_EQ(failureOf<APIError>(client.verifyEmail(wrong)).code(), "invalid_code");
    EXPECT_EQ(client.pendingVerification(), pending);

    // Spaces, a hyphen and a line break are removed before sending: "1234 - 5678" followed by a
    // newline goes out as "12345678".
    await(client.verifyEmail(code.left(4) + " - " + code.mid(4) + "\n"));
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
    EXPECT_FALSE(client.pendingVerification());
    EXPECT_EQ(f.requests(apiPath("accounts/verify-email")).back().body["code"].toString(), code);
    // Success used up the pending confirmation, so the same code now has nothing to confirm.
    EXPECT_EQ(failureOf<VaultError>(client.verifyEmail(code)).code(), Code::noPendingVerification);
}

TEST(EmailVerification, ResendWaitsForTheServersDelayAndKeepsTheExpiry) {
    SignInFixture f(confirming());
    signUpPending(f);
    VaultClient& client = f.client();
    const QDateTime expiresAt = client.pendingVerification()->expiresAt;

    // The sign-up has just sent a mail, so the server's delay is still running. The client asks
    // anyway and passes on the 429.
    const APIError tooSoon = failureOf<APIError>(client.resendVerificationEmail());
    EXPECT_EQ(tooSoon.status(), 429);
    ASSERT_TRUE(tooSoon.retryAfter());
    // The resend time the client shows has to agree with the wait the server asked for, give or
    // take two seconds.
    const qint64 wait = f.wallNow().secsTo(client.pendingVerification()->resendAvailableAt);
    EXPECT_NEAR(double(wait), *tooSoon.retryAfter(), 2.0);

    // One second past the 60-second delay, so the server accepts the next request.
    f.server.advanceClock(61);
    const PendingVerification resent = await(client.resendVerificationEmail());
    EXPECT_EQ(client.pendingVerification(), resent);
    EXPECT_NEAR(double(f.wallNow().secsTo(resent.resendAvailableAt)), 60.0, 2.0);
    EXPECT_EQ(resent.expiresAt, expiresAt); // even though the new code lives 15 minutes
    EXPECT_TRUE(resent.emailSent);

    // The code is fetched again after the resend, so this is the one from the newest mail.
    await(client.verifyEmail(f.lastCode(email)));
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
}

TEST(EmailVerification, AnExpiredConfirmationEndsWithoutARequest) {
    SignInFixture f(confirming());
    f.freezeWallClock();
    signUpPending(f);
    VaultClient& client = f.client();
    f.server.clearRequestLog();
    f.advanceWallClock(3600); // exactly the moment it expires
    // The moment of expiry already counts as expired: 3600 seconds after the sign-up is too late.
    EXPECT_EQ(failureOf<VaultError>(client.resendVerificationEmail()).code(), Code::verificationExpired);
    EXPECT_FALSE(client.pendingVerification());
    // The call above dropped the confirmation when it found it expired, so this one reports that
    // none is pending, even with a real code.
    EXPECT_EQ(failureOf<VaultError>(client.verifyEmail(f.lastCode(email))).code(),
              Code::noPendingVerification);
    EXPECT_TRUE(f.requests().empty());
}

TEST(EmailVerification, ATokenTheServerEndedEndsTheConfirmation) {
    SignInFixture f(confirming());
    signUpPending(f);
    VaultClient& client = f.client();
    // Ends the token on the server alone; the client still believes that its confirmation is
    // pending.
    f.server.hook("POST", "/__test/revoke-token", R"({"email": "ann@example.com"})");
    // The code is right, but the token behind it is refused. The client reports this as an expired
    // confirmation and drops it.
    EXPECT_EQ(failureOf<VaultError>(client.verifyEmail(f.lastCode(email))).code(), Code::verificationExpired);
    EXPECT_FALSE(client.pendingVerification());
    EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
}

TEST(EmailVerification, CancellingSignsTheTokenOutOnce) {
    SignInFixture f(confirming());
    signUpPending(f);
    VaultClient& client = f.client();
    f.server.clearRequestLog();
    // Cancelling also signs the confirmation's token out on the server, so it does not stay valid
    // there.
    await(client.cancelVerification());
    EXPECT_FALSE(client.pendingVerification());
    const auto logouts = f.requests(apiPath("auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    // The logout carries the token of the confirmation, although the client never became signed
    // in.
    EXPECT_EQ(logouts[0].bearer.size(), 43);

    await(client.cancelVerification());
    // The total is still the one logout from before: without a pending confirmation, cancelling
    // sends nothing.
    EXPECT_EQ(f.requests().size(), 1u);
    EXPECT_EQ(failureOf<VaultError>(client.verifyEmail(f.lastCode(email))).code(),
              Code::noPendingVerification);
}

TEST(EmailVerification, ANewChallengeReplacesThePendingOneAndSignsOutOnlyAnOtherToken) {
    // This server does not ask for confirmation itself; the challenges come from the scripted
    // login answers.
    SignInFixture f;
    VaultClient& client = f.client();
    const QString first(43, u'T');
    const QString second(43, u'U');
    // The repeated first token replaces itself and must not be signed out, since it is still in
    // use. Only the change to the second makes the first one useless.
    for (const QString& token : {first, first, second}) {
        f.server.scriptReply(challengeReply(token));
        const APIError error = failureOf<APIError>(client.login(email, f.password, std::nullopt));
        EXPECT_EQ(error.code(), "email_unverified");
        EXPECT_FALSE(error.verification()); // the token stays inside the engine
        ASSERT_TRUE(client.pendingVerification());
    }
    const auto logouts = f.requests(apiPath("auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    // The token that was replaced is signed out, not the new one.
    EXPECT_EQ(logouts[0].bearer, first);
}

TEST(EmailVerification, SignUpReportsWhetherTheMailWentOut) {
    struct Case {
        const char* registerReply;
        // The expected value, both in the result of the sign-up and in the pending confirmation.
        bool emailSent;
    };
    const Case cases[] = {
        {R"({"accountId": "a1"})", true}, // no word about mail counts as sent
        {R"({"accountId": "a1", "emailVerification": {"required": true, "emailSent": false}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registerReply);
        // A new fixture for each case keeps scripted answers and a pending confirmation from
        // reaching the next one.
        SignInFixture f;
        f.server.scriptReply(std::string(R"({"path": "/api/v1/accounts/register", "body": )") +
                             c.registerReply + "}");
        // Signing up goes on to log in, and this answer to the login is what leaves a confirmation
        // pending. Whether the mail went out is taken from the register answer, as the challenge
        // says nothing about it.
        f.server.scriptReply(challengeReply(QString(43, u'T')));
        const RegisterResult result = await(f.client().registerAccount(email, f.password, std::nullopt));
        EXPECT_EQ(result, (RegisterResult{true, c.emailSent}));
        EXPECT_EQ(f.client().pendingVerification()->emailSent, c.emailSent);
    }
}

TEST(EmailVerification, ASignInThatFailsAfterTheConfirmationSaysWhy) {
    SignInFixture f(confirming());
    // Has to come before the login answer is scripted, because the sign-up logs in too and would
    // use that answer up.
    signUpPending(f);
    VaultClient& client = f.client();
    // The account the server now reports has another salt than the keys were made with.
    f.server.scriptReply(R"({"path": "/api/v1/auth/login", "body": {"token": "t", "account": {"id": "a",
        "email": "ann@example.com", "kdf": {"alg": "argon2id13", "opslimit": 3, "memlimit": 67108864},
        "salt": "AAAAAAAAAAAAAAAAAAAAAA", "protectedVaultKey": "v1.x", "twoFactorEnabled": false,
        "createdAt": "2024-01-01T00:00:00.000Z"}}})");
    // The code is accepted and the address confirmed; it is the login after it that fails on the
    // salt.
    const VaultError error = failureOf<VaultError>(client.verifyEmail(f.lastCode(email)));
    // The error says that the confirmation worked and carries the description of what then stopped
    // the sign-in.
    EXPECT_EQ(error, VaultError::emailConfirmedSignInFailed(
                         VaultError(Code::inconsistentServerData).errorDescription()));
    // The confirmation is over despite the error, so there is no code left to enter again and a
    // normal login is the way on.
    EXPECT_FALSE(client.pendingVerification());
    EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
}
