/*
 * Drives the account endpoints of a development server over HTTP: registration, prelogin, login,
 * password change, logout and deletion. Each test starts its own DevServerProcess, so accounts,
 * failure counts and the clock don't leak from one test to the next, and talks to it through a
 * ServerClient. Within a test the calls build on each other, since tokens and keys from earlier
 * replies are used in later ones, so their order matters. Raw server.request calls appear where
 * the test sends its own login body or reads a header.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

TEST(DevServerAccounts, LifeCycleFromRegistrationToDeletion) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string key = ServerClient::authKey('a');

    const auto registered = api.registerAccount("  Alice@Example.ORG ", key);
    ASSERT_EQ(registered.status, 201) << registered.body;
    EXPECT_EQ(registered.body["emailVerification"], json({{"required", false}, {"emailSent", false}}));

    const auto prelogin = api.call("POST", "/api/v1/accounts/prelogin", {{"email", "alice@example.org"}});
    ASSERT_EQ(prelogin.status, 200);
    EXPECT_EQ(prelogin.body["salt"], "AAECAwQFBgcICQoLDA0ODw");
    EXPECT_EQ(prelogin.body["kdf"]["memlimit"], 67108864);

    const auto first = api.login("alice@example.org", key);
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string token = first.body["token"];
    EXPECT_EQ(first.body["account"]["email"], "alice@example.org");
    EXPECT_EQ(first.body["account"]["twoFactorEnabled"], false);
    EXPECT_FALSE(first.body.contains("recoveryCodesRemaining"));
    // A second session of the same account, kept only to see it end with the password change while
    // the first one lives on.
    const std::string other = api.login("alice@example.org", key).body["token"];

    const auto me = api.call("GET", "/api/v1/accounts/me", nullptr, token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["account"], first.body["account"]);

    // A password change keeps the caller's session and ends every other one.
    const std::string newKey = ServerClient::authKey('b');
    json change = {{"currentAuthKey", key},
                   {"newAuthKey", newKey},
                   {"newSalt", "DwAAAAAAAAAAAAAAAAAAAA"},
                   {"newKdf", {{"alg", "argon2id13"}, {"opslimit", 4}, {"memlimit", 67108864}}},
                   {"newProtectedVaultKey", "v1.rewrapped"}};
    // The wrong current key goes first. The refusal must leave the account as it was, because the
    // next call succeeds with the old key and the same token.
    change["currentAuthKey"] = newKey;
    EXPECT_EQ(api.call("POST", "/api/v1/accounts/change-password", change, token).status, 403);
    change["currentAuthKey"] = key;
    ASSERT_EQ(api.call("POST", "/api/v1/accounts/change-password", change, token).status, 200);
    // Reading with the old token shows two things at once: the caller's session survived, and the
    // rewrapped vault key was stored.
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).body["account"]["protectedVaultKey"],
              "v1.rewrapped");
    EXPECT_EQ(errorCode(api.call("GET", "/api/v1/accounts/me", nullptr, other)), "unauthorized");
    EXPECT_EQ(errorCode(api.login("alice@example.org", key)), "unauthorized");
    EXPECT_EQ(api.call("POST", "/api/v1/accounts/prelogin", {{"email", "alice@example.org"}}).body["salt"],
              "DwAAAAAAAAAAAAAAAAAAAA");

    // Deleting needs the current key; a wrong one is never 401.
    const auto refused = api.call("POST", "/api/v1/accounts/delete", {{"authKey", key}}, token);
    // 403 sets a wrong key apart from a dead session, which answers 401. The token stays valid
    // after the refusal, as the deletion that follows depends on it.
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(errorCode(refused), "invalid_password");
    ASSERT_EQ(api.call("POST", "/api/v1/accounts/delete", {{"authKey", newKey}}, token).status, 200);
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).status, 401);
    EXPECT_EQ(api.login("alice@example.org", newKey).status, 401);
    // Deletion frees the address, so it can be registered again, here with the first key.
    EXPECT_EQ(api.registerAccount("alice@example.org", key).status, 201);
}

TEST(DevServerAccounts, SignInFailuresAreUnauthorizedAndThenRateLimited) {
    DevServerProcess server;
    ServerClient api(server);
    api.signUp("bob@example.org", ServerClient::authKey('k'));

    // A wrong key and an unknown address must give the same status and code, so the reply doesn't
    // tell whether an account exists.
    const auto wrongKey = api.login("bob@example.org", ServerClient::authKey('x'));
    EXPECT_EQ(wrongKey.status, 401);
    EXPECT_EQ(errorCode(wrongKey), "unauthorized");
    const auto unknown = api.login("nobody@example.org", ServerClient::authKey('k'));
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(errorCode(unknown), "unauthorized");

    for (int i = 1; i < 10; ++i)
        api.login("bob@example.org", ServerClient::authKey('x'));
    // Refused even with the right key while the window lasts, and with a Retry-After.
    const auto limited = server.request("POST", "/api/v1/auth/login",
                                        json{{"email", "bob@example.org"},
                                             {"authKey", ServerClient::authKey('k')},
                                             {"deviceName", "d"},
                                             {"deviceType", "macos"}}
                                            .dump());
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(json::parse(limited.body)["error"]["code"], "rate_limited");
    // 660 seconds, past the longest wait of 600 that RateLimitedReplyCarriesRetryAfter allows, so
    // the right key works again without a real delay.
    server.advanceClock(11 * 60);
    EXPECT_EQ(api.login("bob@example.org", ServerClient::authKey('k')).status, 200);
}

// No account exists for carol's address, yet ten failures bring on the limit just as they do for a
// registered one.
TEST(DevServerAccounts, RateLimitedReplyCarriesRetryAfter) {
    DevServerProcess server;
    ServerClient api(server);
    for (int i = 0; i < 10; ++i)
        api.login("carol@example.org", ServerClient::authKey('x'));
    const auto reply = server.request("POST", "/api/v1/auth/login",
                                      json{{"email", "carol@example.org"}, {"authKey", "x"}}.dump());
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(json::parse(reply.body)["error"]["code"], "rate_limited");
    // std::stoi throws when the header is missing or doesn't start with a number, which fails the
    // test as well.
    const int wait = std::stoi(reply.header("retry-after"));
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 600);
}

TEST(DevServerAccounts, PreloginForUnknownAddressesIsStableAndLooksReal) {
    DevServerProcess server;
    ServerClient api(server);
    auto prelogin = [&](const std::string& email) {
        return api.call("POST", "/api/v1/accounts/prelogin", {{"email", email}}).body;
    };
    const json first = prelogin("ghost@example.org");
    EXPECT_EQ(first, prelogin("ghost@example.org"));
    // The address is trimmed and lowered before the salt is made; otherwise a change of case would
    // give an unknown address away.
    EXPECT_EQ(first, prelogin(" GHOST@example.org"));
    EXPECT_NE(first["salt"], prelogin("other@example.org")["salt"]);
    // Without padding, base64 needs 22 characters for 16 bytes: 128 bits at 6 a character is 21.3,
    // rounded up.
    EXPECT_EQ(first["salt"].get<std::string>().size(), 22u); // 16 bytes
    EXPECT_EQ(first["kdf"], json({{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}));

    // The answer has to outlast the process, so it can't hang on anything drawn afresh at each
    // start.
    server.restart();
    EXPECT_EQ(first, prelogin("ghost@example.org"));
    // A different data file has a different secret, so its fake salts differ.
    DevServerProcess elsewhere;
    EXPECT_NE(first["salt"], ServerClient(elsewhere)
                                 .call("POST", "/api/v1/accounts/prelogin", {{"email", "ghost@example.org"}})
                                 .body["salt"]);
}

// One row of the policy table: the server's mode, the code sent with the registration, and the
// expected reply. A null code means that no error code is checked, as in the rows that expect 201.
struct RegistrationCase {
    const char* mode;
    const char* invite; // nullptr: no invite code sent
    int status;
    const char* code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RegistrationCase. It names the row in messages, such as invite/WRONG, and spells out a null
// invite, which must not be streamed as a char pointer.
void PrintTo(const RegistrationCase& c, std::ostream* os) {
    *os << c.mode << "/" << (c.invite ? c.invite : "none");
}

class DevServerRegistration : public testing::TestWithParam<RegistrationCase> {};

TEST_P(DevServerRegistration, FollowsThePolicy) {
    const RegistrationCase& c = GetParam();
    DevServerProcess::Options options;
    options.registration = c.mode;
    options.inviteCodes = {"ABCD-2345"};
    DevServerProcess server(options);
    ServerClient api(server);
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/policy").body,
              json({{"registration", c.mode}, {"emailVerification", false}}));

    json body = ServerClient::registration("dana@example.org", ServerClient::authKey('d'));
    if (c.invite)
        body["inviteCode"] = c.invite;
    const auto reply = api.call("POST", "/api/v1/accounts/register", body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.code)
        EXPECT_EQ(errorCode(reply), c.code);
    // Open mode is left out because it takes any code, even WRONG, and so uses none up. In the
    // other modes a 201 has spent the invite, and a second address with the same code must fail.
    if (c.status == 201 && c.invite && std::string(c.mode) != "open") {
        // An invite works once.
        body["email"] = "erin@example.org";
        EXPECT_EQ(errorCode(api.call("POST", "/api/v1/accounts/register", body)), "invite_invalid");
    }
}

// The server knows one code, ABCD-2345; the rows show that hyphen and case don't count. Closed
// mode still admits a valid invite, and its refusal depends on the code: registration_closed with
// none, invite_invalid with a wrong one.
INSTANTIATE_TEST_SUITE_P(Modes, DevServerRegistration,
                         testing::Values(RegistrationCase{"open", nullptr, 201, nullptr},
                                         RegistrationCase{"open", "WRONG", 201, nullptr},
                                         RegistrationCase{"invite", nullptr, 403, "invite_required"},
                                         RegistrationCase{"invite", "WRONG", 403, "invite_invalid"},
                                         RegistrationCase{"invite", "ABCD2345", 201, nullptr},
                                         RegistrationCase{"invite", "abcd-2345", 201, nullptr},
                                         RegistrationCase{"closed", nullptr, 403, "registration_closed"},
                                         RegistrationCase{"closed", "WRONG", 403, "invite_invalid"},
                                         RegistrationCase{"closed", "ABCD2345", 201, nullptr}));

TEST(DevServerAccounts, TakenAddressAndLogout) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("fay@example.org");
    const auto taken = api.registerAccount("FAY@example.org", ServerClient::authKey('z'));
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(errorCode(taken), "email_taken");

    EXPECT_EQ(api.call("POST", "/api/v1/auth/logout", nullptr, token).status, 200);
    EXPECT_EQ(errorCode(api.call("GET", "/api/v1/accounts/me", nullptr, token)), "unauthorized");
    // The first logout ended the session, so the token no longer counts as signed in, even for
    // logging out.
    EXPECT_EQ(api.call("POST", "/api/v1/auth/logout", nullptr, token).status, 401);
}

// An address with a control character inside is no address; blanks at its ends are trimmed as ever,
// and letters beyond ASCII are kept (the second byte of "ß" in UTF-8 is that of a C1 control).
TEST(DevServerAccounts, AnAddressWithAControlCharacterIsRefusedAsNoAddress) {
    DevServerProcess server;
    ServerClient api(server);
    // The length 16 keeps the NUL inside the string: 3 letters, the NUL and 12 more characters.
    // Without it the address would end at "new". A hex escape takes every hex digit that follows,
    // so \x1B is placed before an m, which isn't one.
    const struct {
        const char* what;
        std::string email;
    } cases[] = {
        {"NUL", std::string("new\0@example.org", 16)},
        {"a line break", "new\n@example.org"},
        {"an escape", "new@exa\x1Bmple.org"},
        {"DEL", "new\x7F@example.org"},
        {"a next line, U+0085", "new\u0085@example.org"},
        {"a C1 control, U+009F", "new@example.org\u009F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = api.registerAccount(c.email, ServerClient::authKey('c'));
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(errorCode(refused), "bad_request");
        EXPECT_EQ(refused.body["error"]["message"], "\"email\" is not an e-mail address.");
    }
    // The tab and the line break are control characters too, but they stand at the ends, so
    // trimming has to come before the check.
    EXPECT_EQ(api.registerAccount("\tstra\u00DFe@example.org\n", ServerClient::authKey('c')).status, 201);
}
