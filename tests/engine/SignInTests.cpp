// Sign-up and sign-in against the local server.
#include "SignInFixture.h"

#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/tools/TOTP.h"

#include <QJsonDocument>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

// Trimmed and in lower case, the form in which the engine sends an address; tests type it
// differently and compare the request with this.
const QString email = QStringLiteral("ann@example.com");

// The first stored snapshot of the fixture's memory storage.
CachedVault storedSnapshot(SignInFixture& f) {
    const std::optional<CachedVault> snapshot = f.storage->load();
    if (!snapshot)
        throw std::runtime_error("nothing stored");
    return *snapshot;
}

// Signs up and leaves the engine signed out again, with the account on the server.
void createAccount(SignInFixture& f) {
    // Registering leaves the engine unlocked, and login on an unlocked engine fails with
    // notLoggedIn, so the logout has to follow before a test can sign in.
    await(f.client().registerAccount(email, SignInFixture::password, std::nullopt));
    await(f.client().logout());
    // Without this the requests of the sign-up and the logout would be counted in the calling
    // test.
    f.server.clearRequestLog();
}

// Scripts the sign-in reply: the account as signed up, with `change` applied to its JSON.
void scriptLoginReply(SignInFixture& f, const Account& account,
                      const std::function<void(QJsonObject&)>& change) {
    // Starting from the real account keeps the other fields fitting the password, so a refusal can
    // be put down to the one change.
    QJsonObject accountJSON = QJsonDocument::fromJson(account.toJSON().serialized()).object();
    change(accountJSON);
    // The script names the login path alone. The prelogin request that comes before it is still
    // answered by the server itself, with the account's real salt and settings.
    const QJsonObject script{{"path", "/api/v1/auth/login"},
                             {"body", QJsonObject{{"token", QString(43, u'A')}, {"account", accountJSON}}}};
    f.server.scriptReply(QJsonDocument(script).toJson().toStdString());
}

} // namespace

// The policy is fetched when the typed code is more than blanks, and it decides whether the code
// is sent along. The server has the last word on the registration, so a refusal arrives as an
// APIError with its code.
TEST(SignUp, EachRegistrationPolicyWithAndWithoutAnInviteCode) {
    struct Case {
        const char* registration;
        const char* typedInvite; // nullptr: none
        const char* sentInvite;  // nullptr: not sent
        bool policyFetched;
        const char* refusal; // the server's error code, or nullptr when signed in
    };
    // Typed codes lose blanks and hyphens and are put in upper case: " abcd-efgh\t12\n" is sent as
    // ABCDEFGH12. Under "open" a similar code still costs a policy request but is left out of the
    // registration. Three spaces count as no code, so the last case fetches no policy.
    const Case cases[] = {
        {"open", nullptr, nullptr, false, nullptr},
        {"open", "abcd-efgh 12", nullptr, true, nullptr},
        {"invite", " abcd-efgh\t12\n", "ABCDEFGH12", true, nullptr},
        {"invite", nullptr, nullptr, false, "invite_required"},
        {"invite", "wrong-code", "WRONGCODE", true, "invite_invalid"},
        {"closed", "abcd-efgh-12", "ABCDEFGH12", true, nullptr},
        {"closed", "   ", nullptr, false, "registration_closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.registration) + " / " + (c.typedInvite ? c.typedInvite : "(none)"));
        test::DevServerProcess::Options options;
        options.registration = c.registration;
        // The one code the server accepts; WRONGCODE is sent as well and comes back as
        // invite_invalid.
        options.inviteCodes = {"ABCDEFGH12"};
        SignInFixture f(options);
        VaultClient& client = f.client();
        std::optional<QString> invite;
        if (c.typedInvite)
            invite = QString::fromUtf8(c.typedInvite);

        // The address is typed with blanks and capitals on purpose; the request must carry it
        // cleaned. The task is held in a variable because the two branches await it differently.
        QCoro::Task<RegisterResult> signingUp =
            client.registerAccount(" Ann@Example.COM ", f.password, invite);
        if (c.refusal) {
            EXPECT_EQ(failureOf<APIError>(std::move(signingUp)).code(), c.refusal);
            EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
            EXPECT_FALSE(f.storage->load());
        } else {
            EXPECT_EQ(await(std::move(signingUp)), RegisterResult{});
            EXPECT_EQ(client.state(), VaultClient::State::unlocked);
        }
        // A fresh server per case makes these counts exact: the policy is asked for once or not at
        // all, and the registration goes out once even when it is refused.
        EXPECT_EQ(f.requests(apiPath("accounts/policy")).size(), c.policyFetched ? 1u : 0u);
        const auto registered = f.requests(apiPath("accounts/register"));
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(registered[0].body["email"].toString(), email);
        // Looks for the key itself, since reading an absent key gives an empty string just as an
        // empty code would.
        EXPECT_EQ(registered[0].body.contains("inviteCode"), c.sentInvite != nullptr);
        if (c.sentInvite)
            EXPECT_EQ(registered[0].body["inviteCode"].toString(), c.sentInvite);
    }
}

TEST(SignUp, EndsUnlockedWithAFreshSealedSnapshotAndTheTokenOutOfIt) {
    SignInFixture f;
    VaultClient& client = f.client();
    await(client.registerAccount(email, f.password, std::nullopt));

    ASSERT_TRUE(client.account());
    const QString accountID = client.account()->id;
    EXPECT_EQ(client.account()->kdf, KdfParams::defaults());
    EXPECT_EQ(Base64URL::decode(client.account()->salt).size(), 16);
    EXPECT_EQ(client.vaults(), QList<Vault>{Vault::defaultVault()});
    EXPECT_FALSE(client.needsSignIn());
    EXPECT_FALSE(client.recoveryCodesRemaining());
    EXPECT_FALSE(client.pendingVerification());

    // The token is filed in the store under the account's id, so the id has to be read from the
    // engine first.
    const std::optional<QString> token = await(f.tokens->load(accountID));
    ASSERT_TRUE(token);
    const CachedVault snapshot = storedSnapshot(f);
    EXPECT_EQ(snapshot.account, *client.account());
    EXPECT_EQ(snapshot.serverURL, f.serverURL().toString());
    // The store took the token, so the clear field stays empty while the sealed session is written
    // all the same. The search below makes sure the token's text cannot be read out of the sealed
    // form.
    ASSERT_TRUE(snapshot.sealedSession);
    EXPECT_FALSE(snapshot.sessionToken);
    EXPECT_FALSE(snapshot.sealedSession->contains(*token));
    EXPECT_EQ(snapshot.revision, 0);
    EXPECT_TRUE(snapshot.items.isEmpty());

    // Only the authentication key went to the server, never the password.
    const auto registered = f.requests(apiPath("accounts/register"));
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(Base64URL::decode(registered[0].body["authKey"].toString()).size(), 32);
    EXPECT_FALSE(QJsonDocument(registered[0].body).toJson().contains(f.password));
}

TEST(SignUp, InputIsCheckedBeforeAnythingIsSent) {
    SignInFixture f;
    VaultClient& client = f.client();
    struct Case {
        const char* email;
        const char* password;
        std::optional<QString> invite;
        Code expected;
    };
    // Each row has a single fault: no @, nothing before it, nothing after it, an empty password,
    // and a code of 65 characters, one over the limit.
    const Case cases[] = {
        {"ann.example.com", "pw", std::nullopt, Code::invalidEmail},
        {"@example.com", "pw", std::nullopt, Code::invalidEmail},
        {"ann@", "pw", std::nullopt, Code::invalidEmail},
        {"ann@example.com", "", std::nullopt, Code::emptyPassword},
        {"ann@example.com", "pw", QString(65, u'a'), Code::invalidInviteCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        const VaultError error = failureOf<VaultError>(client.registerAccount(c.email, c.password, c.invite));
        EXPECT_EQ(error.code(), c.expected);
    }
    // Checked once after the loop, so it speaks for the five cases together: even the overlong
    // code is refused before the policy is asked for.
    EXPECT_TRUE(f.requests().empty());

    // Exactly 64 characters once blanks and hyphens are gone is a code the server gets to judge.
    await(client.registerAccount(email, f.password, QString(32, u'a') + " - " + QString(32, u'b')));
    // The 32 + 32 letters are 64 once " - " is gone, so the code passes the engine's own check and
    // the policy is fetched. This server's registration is open, so the sign-up goes through.
    EXPECT_EQ(f.requests(apiPath("accounts/policy")).size(), 1u);
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
}

TEST(SignUp, APlainAddressIsRequiredOnlyOnceAPolicyThatConfirmsAddressesIsKnown) {
    test::DevServerProcess::Options options;
    options.verifyEmail = true;
    SignInFixture f(options);
    VaultClient& client = f.client();
    // The cache is empty until signupPolicy() has run; that call fills it, and the address is then
    // refused under the policy it holds.
    EXPECT_FALSE(client.signupPolicyCache());
    const SignupPolicy policy = await(client.signupPolicy());
    EXPECT_TRUE(policy.emailVerification);
    EXPECT_EQ(client.signupPolicyCache(), policy);

    // Two dots in a row pass the simple test for text on both sides of the @, yet are refused here
    // because the policy confirms addresses.
    const VaultError error =
        failureOf<VaultError>(client.registerAccount("Ann..Smith@example.com", f.password, std::nullopt));
    EXPECT_EQ(error.code(), Code::emailNotPlain);
    EXPECT_TRUE(f.requests(apiPath("accounts/register")).empty());
}

TEST(SignUp, APolicyFromAServerNoLongerInUseIsReturnedButNotKept) {
    SignInFixture f;
    VaultClient& client = f.client();
    // A QCoro task runs at once up to its first suspension, so the request already belongs to the
    // fixture's server when the URL changes. Awaiting it before setServerURL would test nothing.
    QCoro::Task<SignupPolicy> fetching = client.signupPolicy();
    client.setServerURL(QUrl("https://vault.example.com"));
    EXPECT_EQ(await(std::move(fetching)).registration, RegistrationMode::open);
    EXPECT_FALSE(client.signupPolicyCache());
}

TEST(SignUp, OfflineNothingIsSent) {
    SignInFixture f;
    // Has to be set before the first client() call, which copies it into the engine's
    // configuration.
    f.offlineOnly = true;
    VaultClient& client = f.client();
    EXPECT_EQ(failureOf<VaultError>(client.signupPolicy()).code(), Code::offlineOnly);
    EXPECT_EQ(failureOf<VaultError>(client.registerAccount(email, f.password, std::nullopt)).code(),
              Code::offlineOnly);
    EXPECT_EQ(failureOf<VaultError>(client.login(email, f.password, std::nullopt)).code(), Code::offlineOnly);
    EXPECT_TRUE(f.requests().empty());
}

TEST(SignIn, WithTheRightAndTheWrongPassword) {
    SignInFixture f;
    createAccount(f);
    VaultClient& client = f.client();

    // The refusal is the server's own 401, passed on as an APIError, and it leaves neither a
    // session nor a snapshot behind.
    EXPECT_EQ(failureOf<APIError>(client.login(email, "not the password", std::nullopt)).status(), 401);
    EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
    EXPECT_FALSE(f.storage->load());

    // An address that begins with "@" is the server's to refuse at sign-in.
    EXPECT_EQ(failureOf<APIError>(client.login("@example.com", f.password, std::nullopt)).status(), 401);

    await(client.login(" ANN@example.com\n", f.password, "  \n"));
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
    ASSERT_TRUE(client.account());
    EXPECT_EQ(client.account()->email, email);
    const auto logins = f.requests(apiPath("auth/login"));
    // Wrong password, "@example.com" and the good one: refused sign-ins are logged too, so the
    // successful request is at index 2.
    ASSERT_EQ(logins.size(), 3u);
    EXPECT_EQ(logins[2].body["email"].toString(), email);
    EXPECT_EQ(logins[2].body["deviceName"].toString(), "Test device");
    EXPECT_FALSE(logins[2].body.contains("totpCode")); // a code of blanks is no code
    EXPECT_TRUE(storedSnapshot(f).sealedSession);

    // Signing in again while unlocked fails with notLoggedIn, even with the right password.
    EXPECT_EQ(failureOf<VaultError>(client.login(email, f.password, std::nullopt)).code(), Code::notLoggedIn);
}

TEST(SignIn, TwoFactorCodesRecoveryCodesAndTheLowCodesCount) {
    SignInFixture f;
    VaultClient& client = f.client();
    await(client.registerAccount(email, f.password, std::nullopt));
    // Two-factor is turned on through a separate APIClient, which needs the token of the engine's
    // session, so it is read from the store before the logout.
    const QString token = *await(f.tokens->load(client.account()->id));
    const APIClient api = f.api();
    const TwoFactorSetup setup = await(api.twoFactorSetup(token));
    // The API wants the authentication key and not the password, so it is derived here from the
    // password and the account's own salt and settings.
    const VaultCrypto::Subkeys keys = await(KeyChecks::derive(f.password, *client.account()));
    const QString authKey = Base64URL::encode(keys.authKey.view());
    QStringList recovery = await(
        api.twoFactorEnable(token, TOTP::code(setup.secret, QDateTime::currentDateTimeUtc()).code, authKey));
    // The counts further down rest on this number: 8 codes, less 5 used directly, less 1 used by
    // the engine, leave 2.
    ASSERT_EQ(recovery.size(), 8);
    await(client.logout());

    // A code of blanks is treated as none, so the server asks for one instead of calling it wrong.
    const APIError missing = failureOf<APIError>(client.login(email, f.password, " "));
    EXPECT_EQ(missing.code(), "two_factor_required");
    EXPECT_EQ(client.state(), VaultClient::State::loggedOut);

    // The next code: the one that turned two-factor on is used up.
    f.server.advanceClock(30);
    // Computed for 30 seconds ahead to match the server's clock, which was just moved; this
    // process's own clock was not.
    const QString totp = TOTP::code(setup.secret, QDateTime::currentDateTimeUtc().addSecs(30)).code;
    await(client.login(email, f.password, " " + totp + "\n"));
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
    EXPECT_FALSE(client.recoveryCodesRemaining()); // 8 left: no warning
    EXPECT_EQ(f.requests(apiPath("auth/login")).back().body["totpCode"].toString(), totp);
    await(client.logout());

    // Use recovery codes directly until three are left; the next sign-in leaves two.
    for (int used = 0; used < 5; ++used)
        await(api.login(email, authKey, "other", DeviceType::macos, recovery.takeFirst()));
    await(client.login(email, f.password, recovery.takeFirst()));
    // The count is reported now that it is low, while it stayed empty after the sign-in with 8
    // left.
    EXPECT_EQ(client.recoveryCodesRemaining(), 2);
}

TEST(SignIn, AnAccountThatDoesNotFitTheKeysIsRefused) {
    SignInFixture f;
    createAccount(f);
    VaultClient& client = f.client();
    await(client.login(email, f.password, std::nullopt));
    // Copied before the logout, because a signed-out engine has no account to start the cases
    // from.
    const Account account = *client.account();
    await(client.logout());

    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
        bool cryptoError;
    };
    // The changed salt and opslimit disagree with the prelogin reply, and the foreign vault key
    // does not open with the derived keys; these end in inconsistentServerData. A memlimit of 1024
    // is below what the key derivation accepts and ends in a CryptoError instead.
    const Case cases[] = {
        {"other salt", [](QJsonObject& a) { a["salt"] = "AAAAAAAAAAAAAAAAAAAAAA"; }, false},
        {"other opslimit",
         [](QJsonObject& a) {
             // toObject() returns a copy, so the changed settings must be put back into the
             // account; the memlimit case does the same.
             QJsonObject kdf = a["kdf"].toObject();
             kdf["opslimit"] = 4;
             a["kdf"] = kdf;
         },
         false},
        {"settings below the floor",
         [](QJsonObject& a) {
             QJsonObject kdf = a["kdf"].toObject();
             kdf["memlimit"] = 1024;
             a["kdf"] = kdf;
         },
         true},
        {"vault key sealed for someone else",
         [](QJsonObject& a) { a["protectedVaultKey"] = "v1." + QString(56, u'A'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A scripted reply serves one request, so it is set again for each case.
        scriptLoginReply(f, account, c.change);
        QCoro::Task<> signingIn = client.login(email, f.password, std::nullopt);
        if (c.cryptoError)
            failureOf<CryptoError>(std::move(signingIn));
        else
            EXPECT_EQ(failureOf<VaultError>(std::move(signingIn)).code(), Code::inconsistentServerData);
        // A refused account must leave no trace, in memory or in the storage, although the server
        // had accepted the sign-in.
        EXPECT_EQ(client.state(), VaultClient::State::loggedOut);
        EXPECT_FALSE(client.account());
        EXPECT_FALSE(f.storage->load());
    }
}

TEST(SignIn, APreloginReplyOutsideTheRulesStopsBeforeTheDerivation) {
    SignInFixture f;
    VaultClient& client = f.client();
    const auto scriptPrelogin = [&](QJsonObject kdf, const char* salt) {
        const QJsonObject script{{"path", "/api/v1/accounts/prelogin"},
                                 {"body", QJsonObject{{"kdf", kdf}, {"salt", salt}}}};
        f.server.scriptReply(QJsonDocument(script).toJson().toStdString());
    };
    // Settings that pass, so that the first two replies can fail by their salt alone.
    const QJsonObject good{{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}};
    scriptPrelogin(good, "c2FsdA"); // 4 bytes
    EXPECT_EQ(failureOf<VaultError>(client.login(email, f.password, std::nullopt)).code(),
              Code::inconsistentServerData);
    scriptPrelogin(good, "not base64!");
    EXPECT_EQ(failureOf<VaultError>(client.login(email, f.password, std::nullopt)).code(),
              Code::inconsistentServerData);
    // Only opslimit differs from the good settings, 2 instead of 3. Settings that are too weak
    // give a CryptoError, unlike a bad salt.
    scriptPrelogin(QJsonObject{{"alg", "argon2id13"}, {"opslimit", 2}, {"memlimit", 67108864}},
                   "AAAAAAAAAAAAAAAAAAAAAA");
    failureOf<CryptoError>(client.login(email, f.password, std::nullopt));
    // No sign-in request went out in the three attempts, so no key derived under such settings
    // reached the server.
    EXPECT_TRUE(f.requests(apiPath("auth/login")).empty());
}

TEST(SignIn, ARateLimitReplyHoldsBackTheSignInScopeUntilItsTimeHasCome) {
    SignInFixture f;
    createAccount(f);
    VaultClient& client = f.client();
    f.server.scriptReply(R"({"path": "/api/v1/auth/login", "status": 429, "retryAfter": 30,
        "body": {"error": {"code": "rate_limited", "message": "Too many sign-in attempts."}}})");
    const APIError limited = failureOf<APIError>(client.login(email, f.password, std::nullopt));
    EXPECT_EQ(limited.status(), 429);
    EXPECT_EQ(limited.retryAfter(), 30.0);

    // Cleared so that the empty log further down speaks for the held-back calls alone.
    f.server.clearRequestLog();
    const VaultError waiting = failureOf<VaultError>(client.login(email, f.password, std::nullopt));
    EXPECT_EQ(waiting.code(), Code::rateLimited);
    // The engine's clock keeps running after the reply, so what is left of the 30 seconds is
    // checked as a range and not as an exact number.
    EXPECT_GT(waiting.retryAfter(), 25);
    EXPECT_LE(waiting.retryAfter(), 30);
    // Another address and another kind of request are held back as well: sign-up shares the wait
    // with sign-in.
    EXPECT_EQ(
        failureOf<VaultError>(client.registerAccount("bob@example.com", f.password, std::nullopt)).code(),
        Code::rateLimited);
    EXPECT_TRUE(f.requests().empty());
    // The policy request is outside the scope.
    await(client.signupPolicy());

    // One second past the 30 lifts the wait. Only the engine's clock moves, and the 429 was
    // scripted once, so the real server answers this sign-in.
    f.advanceWallClock(31);
    await(client.login(email, f.password, std::nullopt));
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
}

TEST(SignIn, OfTwoStartedTogetherTheFirstReplyWinsAndTheOtherFails) {
    SignInFixture f;
    createAccount(f);
    VaultClient& client = f.client();
    // Both are started before either is awaited, so both begin while the engine is signed out and
    // neither is turned away at the start.
    QCoro::Task<> first = client.login(email, f.password, std::nullopt);
    QCoro::Task<> second = client.login(email, f.password, std::nullopt);
    int failures = 0;
    // Which of the two replies comes first is not fixed, so the failures are counted without
    // saying which task must fail. An error of another type leaves the loop and fails the test.
    for (QCoro::Task<>* task : {&first, &second}) {
        try {
            await(std::move(*task));
        } catch (const VaultError& error) {
            EXPECT_EQ(error.code(), Code::notLoggedIn);
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
}

TEST(SignIn, ATokenTheStoreRefusesStaysInMemoryAndSealedButNeverInClear) {
    // Refuses every token, remembering what it was offered.
    class RefusingStore : public SessionTokenStore {
    public:
        // Gives nothing back, so a token used later can only come from the engine's memory.
        QCoro::Task<std::optional<QString>> load(QString) const override { co_return std::nullopt; }
        QCoro::Task<bool> save(QString token, QString) override {
            offered = token;
            co_return false;
        }
        QCoro::Task<> remove(QString) override { co_return; }
        QString offered;
    };
    SignInFixture f;
    auto refusing = std::make_shared<RefusingStore>();
    // Put in place before the first client() call, which hands the store to the engine. The
    // separate pointer keeps the offered token within reach.
    f.tokens = refusing;
    VaultClient& client = f.client();
    await(client.registerAccount(email, f.password, std::nullopt));
    // With an empty token the search through the snapshot and the bearer comparison below would
    // prove nothing.
    ASSERT_FALSE(refusing->offered.isEmpty());
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
    EXPECT_FALSE(client.needsSignIn());

    const CachedVault snapshot = storedSnapshot(f);
    EXPECT_FALSE(snapshot.sessionToken);
    ASSERT_TRUE(snapshot.sealedSession);
    // Searches the whole serialized snapshot, so the token would be found in whichever field it
    // had been written.
    EXPECT_FALSE(snapshot.toJSON().serialized().contains(refusing->offered.toUtf8()));

    // The token in memory still signs the session out.
    f.server.clearRequestLog();
    await(client.logout());
    const auto logouts = f.requests(apiPath("auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0].bearer, refusing->offered);
}

TEST(SignIn, ReturnsOnlyAfterTheFirstSyncWhetherItWorkedOrNot) {
    SignInFixture f;
    createAccount(f);
    VaultClient& client = f.client();
    await(client.login(email, f.password, std::nullopt));
    // await returns when login does, so a sync request in the log by now was sent before the
    // sign-in ended.
    EXPECT_EQ(f.requests(apiPath("sync")).size(), 1u);
    EXPECT_TRUE(client.lastSyncAt());
    await(client.logout());

    f.server.clearRequestLog();
    f.server.scriptReply(R"({"path": "/api/v1/sync", "status": 500,
        "body": {"error": {"code": "internal", "message": "Broken."}}})");
    // await rethrows a task's failure, so getting past this line shows that the 500 from the sync
    // does not become a failed sign-in.
    await(client.login(email, f.password, std::nullopt));
    EXPECT_EQ(f.requests(apiPath("sync")).size(), 1u);
    EXPECT_EQ(client.state(), VaultClient::State::unlocked);
    // Empty although the earlier session had synced: its time does not outlive the logout, and a
    // failed sync sets none.
    EXPECT_FALSE(client.lastSyncAt());
    EXPECT_EQ(client.vaults(), QList<Vault>{Vault::defaultVault()});
}
