// The rules of the sign-in screen, without pixels: what may be submitted, the checks before anything is
// sent, the server address and its sign-up policy, and each outcome of a sign-in or sign-up, against
// the local server (scripted where a refusal is needed).
#include "tests/screens/ScreenFixture.h"

#include "App/screens/auth/AuthModel.h"
#include "QuiventraKit/engine/VaultError.h"

#include <QAction>
#include <QCoroSignal>

using namespace quiventra;
using namespace quiventra::test;
using Field = AuthModel::Field;
using Mode = AuthModel::Mode;
using Panel = AuthModel::Panel;

namespace {

// Each test begins signed out, in sign-in mode, with the policy of the fixture's server loaded.
// Time moves only through the test's timers and clock, while replies of the server arrive in real
// time and are waited for with eventually().
class AuthModelTest : public ScreenTest {
protected:
    // Built on the fixture's app and timers, so it must be gone before they are.
    std::unique_ptr<AuthModel> model;
    // The fields the model asked to focus, oldest first. The list is not emptied when a test
    // replaces the model.
    QList<Field> focusRequests;

    // The base leaves app empty, so the signed-out app has to be made before the model that refers
    // to it.
    void SetUp() override {
        ScreenTest::SetUp();
        startSignedOut();
        model = makeModel();
        appear();
    }

    // The model goes first, because the base's teardown takes down what it refers to.
    void TearDown() override {
        model.reset();
        ScreenTest::TearDown();
    }

    // The optional account hands the model the test's own coroutines for sign-up and sign-in, in
    // that order. The signal is connected before appear() runs, so focus requests from then on are
    // recorded.
    std::unique_ptr<AuthModel> makeModel(std::optional<AuthModel::Account> account = std::nullopt) {
        auto made = account ? std::make_unique<AuthModel>(*app, timers, *account)
                            : std::make_unique<AuthModel>(*app, timers);
        QObject::connect(made.get(), &AuthModel::focusRequested,
                         [this](Field field) { focusRequests.append(field); });
        return made;
    }

    // Shows the screen and lets the policy of the engine's server arrive.
    void appear() {
        model->appear();
        // A failed ASSERT in a helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(eventually([&] { return model->policy().has_value(); }));
    }

    // A repetition also means create mode. The mode is set before the repetition because a change
    // of mode clears it; without one the mode stays as it is.
    void fill(const QString& mail, const QString& password, std::optional<QString> confirm = std::nullopt) {
        model->setEmail(mail);
        model->setPassword(password);
        if (confirm) {
            model->setMode(Mode::create);
            model->setConfirm(*confirm);
        }
    }

    // Submits and lets the sign-in or sign-up run to its end.
    void submit() {
        // A submission refused by the local checks never becomes busy, so the wait then ends at
        // once. Tests of those checks call the model's submit() directly.
        model->submit();
        ASSERT_TRUE(eventually([&] { return !model->busy(); }));
    }

    // Moves the engine to another server by typing its address, and lets its policy arrive.
    void pointAt(const DevServerProcess& other) {
        // The address takes effect in the timer's callback, so the engine's URL can be checked
        // right after the advance; the policy comes with a reply and needs a wait.
        model->setServerText(addressOf(other));
        timers.advance(AuthModel::policyDelay);
        ASSERT_EQ(app->vault().serverURL().toString(), addressOf(other));
        ASSERT_TRUE(eventually([&] { return app->vault().signupPolicyCache().has_value(); }));
    }

    // Whether the app followed a sign-in, which records the moment as the last activity.
    bool appDidUnlock() const { return app->autoLock().lastActivity() == now; }
};

} // namespace

TEST_F(AuthModelTest, TheFormCanBeSubmittedOnlyOnceFilledAsItsModeAsks) {
    EXPECT_EQ(model->mode(), Mode::signIn);
    EXPECT_EQ(model->panel(), Panel::form);
    EXPECT_FALSE(model->canSubmit());
    model->setEmail(email);
    EXPECT_FALSE(model->canSubmit());
    model->setPassword("   "); // spaces count as typed
    EXPECT_TRUE(model->canSubmit());
    EXPECT_EQ(model->passwordPlaceholder(), "Master password");
    EXPECT_FALSE(model->strength());

    // The strength and the hint about length belong to create mode only; in sign-in mode any
    // password may be tried.
    model->setMode(Mode::create);
    EXPECT_FALSE(model->canSubmit()); // the repetition is missing
    EXPECT_EQ(model->passwordPlaceholder(), "At least 8 characters");
    ASSERT_TRUE(model->strength());
    // One space does not match the three typed above, and three are fewer than eight, yet the form
    // can be submitted: canSubmit() asks only whether the fields are filled, and submit() makes
    // the other checks.
    model->setConfirm(" ");
    EXPECT_TRUE(model->canSubmit());
}

TEST_F(AuthModelTest, SwitchingTheModeClearsTheErrorTheCodeAndTheRepetitionButKeepsTheRest) {
    // The scripted refusal answers one login and is what brings up the code field.
    refuse(server, "auth/login", 401, "two_factor_required");
    fill(email, keys.password);
    submit();
    ASSERT_TRUE(model->needsCode());
    model->setCode("123456");
    model->setMode(Mode::create);
    model->setConfirm("again");
    model->submit(); // too short: an error line
    ASSERT_TRUE(model->errorText());

    // The error and the repetition were set in create mode, so this switch alone must clear them;
    // the code has been through two switches by now.
    model->setMode(Mode::signIn);
    EXPECT_FALSE(model->errorText());
    EXPECT_FALSE(model->needsCode());
    EXPECT_EQ(model->code(), "");
    EXPECT_EQ(model->confirm(), "");
    EXPECT_EQ(model->email(), email);
    EXPECT_EQ(model->password(), keys.password);
}

TEST_F(AuthModelTest, ShortOrMismatchedMasterPasswordsAreRefusedBeforeAnyRequest) {
    // The policy request of SetUp is already in the log, so it is emptied before the log is
    // expected to stay so.
    server.clearRequestLog();
    // Seven characters, one below the limit, with a matching repetition, so that only the length
    // can be at fault.
    fill("new@example.com", "1234567", "1234567");
    model->submit();
    EXPECT_EQ(model->errorText(), "Use at least 8 characters for your master password.");
    EXPECT_FALSE(model->busy());

    // Eight user-perceived characters pass, however many code points they take.
    QString eight;
    // Each round adds a thumb and a skin tone, one visible character of two code points and four
    // UTF-16 units: 8 characters, 16 code points, a QString of size 32.
    for (int i = 0; i < 8; ++i)
        eight += QStringLiteral("\U0001F44D\U0001F3FD");
    // The message about the mismatch shows that the length check, which comes first, has passed.
    fill("new@example.com", eight, eight + "x");
    model->submit();
    EXPECT_EQ(model->errorText(), "The two passwords do not match.");
    EXPECT_TRUE(loggedRequests(server).isEmpty());
    EXPECT_EQ(app->vault().serverURL(), url);
}

TEST_F(AuthModelTest, AServerAddressThatCannotBeUsedOpensTheFieldAndSendsNothing) {
    // The stored address is compared at the end, because a refused address must not reach the
    // settings.
    const QUrl stored = app->settings().serverURL();
    server.clearRequestLog();
    fill(email, keys.password);
    model->setServerText("http://example.com");
    EXPECT_EQ(model->serverRowText(), "Server: http://example.com");
    model->submit();
    EXPECT_EQ(model->errorText(),
              "Plain http is accepted only for a server on this device (localhost). Use an "
              "https address for this server.");
    // The refusal opens the server field, where the mistake can be mended.
    EXPECT_TRUE(model->showServer());

    // The space makes the host invalid, which is a different error from plain http to another
    // device.
    model->setServerText("https://exa mple.com");
    model->submit();
    EXPECT_EQ(model->errorText(), "The server address is not valid.");
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(app->settings().serverURL(), stored);
    EXPECT_TRUE(loggedRequests(server).isEmpty());
}

TEST_F(AuthModelTest, ThePolicyOfATypedAddressLoadsOnceTheAddressHasStayedTheSameForAMoment) {
    const QUrl stored = app->settings().serverURL();
    EXPECT_EQ(model->serverText(), url.toString());
    EXPECT_EQ(model->serverRowText(), "Server: " + url.toString());
    // The row follows each edit at once and fills in https for a bare host; only the loading
    // waits.
    model->setServerText("h");
    model->setServerText("ho");
    model->setServerText("host");
    EXPECT_EQ(model->serverRowText(), "Server: https://host");

    DevServerProcess other;
    // The address is typed without its scheme, so the model has to choose http for this device by
    // itself.
    const QString address = addressOf(other).mid(QStringLiteral("http://").size());
    // Each keystroke changes the parsed address and restarts the wait, and 100 ms is less than
    // policyDelay, so no partial address is loaded. After the last key 100 ms have already passed.
    for (qsizetype typed = 1; typed <= address.size(); ++typed) {
        model->setServerText(address.left(typed));
        timers.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(model->serverRowText(), "Server: " + addressOf(other)); // http: for this device
    // Edits that leave the parsed address as it is start no new wait.
    model->setServerText(address + "/ ");
    // With the 100 ms from the loop this makes policyDelay - 1 ms, one short of the end. Had the
    // edit above restarted the wait, the single millisecond below would not complete it.
    timers.advance(AuthModel::policyDelay - std::chrono::milliseconds(101));
    EXPECT_EQ(app->vault().serverURL(), url);
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(app->vault().serverURL().toString(), addressOf(other));
    ASSERT_TRUE(eventually([&] { return app->vault().signupPolicyCache().has_value(); }));
    // A single policy request shows that no partly typed address was asked on the way.
    EXPECT_EQ(requestCount(other, "GET", "accounts/policy"), 1);
    EXPECT_EQ(requestCount(other, "", ""), 1);
    // Only a sign-in stores the address.
    EXPECT_EQ(app->settings().serverURL(), stored);

    // Text that does not parse keeps the last policy and shows as typed.
    model->setServerText("");
    // A full delay passes, so a load would have begun by now if the empty text had started one.
    timers.advance(AuthModel::policyDelay);
    EXPECT_EQ(model->serverRowText(), "Server: ");
    EXPECT_TRUE(model->policy());
    EXPECT_EQ(app->vault().serverURL().toString(), addressOf(other));
}

TEST_F(AuthModelTest, AnInviteOnlyServerAsksForTheCodeAndAnOpenOneForgetsIt) {
    DevServerProcess invite({"invite", false, true, {"ABCD-EFGH"}, {}});
    // The invite code matters only for a sign-up, so create mode comes first.
    model->setMode(Mode::create);
    pointAt(invite);
    EXPECT_EQ(model->policy()->registration, RegistrationMode::invite);
    EXPECT_TRUE(model->needsInvite());
    fill("invited@example.com", keys.password, keys.password);
    // All other fields are filled, so the missing invite code alone holds the form back.
    EXPECT_FALSE(model->canSubmit());
    // Written unlike the server's own "ABCD-EFGH", but nothing is sent here: the check is only
    // that a typed code completes the form.
    model->setInviteCode("abcd efgh");
    EXPECT_TRUE(model->canSubmit());

    pointAt(server);
    EXPECT_EQ(model->policy()->registration, RegistrationMode::open);
    EXPECT_FALSE(model->needsInvite());
    // The code belonged to the other server and must not linger for this one.
    EXPECT_EQ(model->inviteCode(), "");
}

TEST_F(AuthModelTest, AServerWhosePolicyCannotBeLoadedIsTreatedAsAnOpenOne) {
    DevServerProcess failing;
    failing.scriptReply(R"({"path": "/api/v1/accounts/policy", "status": 500, "times": 0})");
    model->setMode(Mode::create);
    // pointAt() cannot be used, since it waits for a policy and this server never gives one.
    model->setServerText(addressOf(failing));
    timers.advance(AuthModel::policyDelay);
    // First the request must have reached the server, then the model must be without a policy; the
    // old server's policy does not stand in for it.
    ASSERT_TRUE(eventually([&] { return requestCount(failing, "GET", "accounts/policy") == 1; }));
    ASSERT_TRUE(eventually([&] { return !model->policy(); }));
    EXPECT_EQ(model->panel(), Panel::form);
    EXPECT_FALSE(model->needsInvite());
    fill("any@example.com", keys.password, keys.password);
    EXPECT_TRUE(model->canSubmit());
}

TEST_F(AuthModelTest, AClosedServerShowsTheClosedPanelUntilAnotherServerIsChosen) {
    DevServerProcess closed({"closed", false, true, {}, {}});
    model->setMode(Mode::create);
    pointAt(closed);
    EXPECT_EQ(model->panel(), Panel::closed);
    EXPECT_FALSE(model->showsModePicker());
    // Even a completely filled form cannot be submitted while the closed panel shows.
    fill("late@example.com", keys.password, keys.password);
    EXPECT_FALSE(model->canSubmit());

    // Signing in stays possible on a server closed to new accounts; only the choice of mode is
    // hidden, as the policy still says closed.
    model->setMode(Mode::signIn); // "Back to Sign In"
    EXPECT_EQ(model->panel(), Panel::form);
    EXPECT_FALSE(model->showsModePicker());
    EXPECT_TRUE(model->isPolicyClosed());

    model->setMode(Mode::create);
    pointAt(server);
    EXPECT_EQ(model->panel(), Panel::form);
    EXPECT_TRUE(model->showsModePicker());
}

// --- The outcomes of a sign-in or sign-up ---

TEST_F(AuthModelTest, ASignInThatNeedsATwoFactorCodeAsksForItAndSendsItNext) {
    refuse(server, "auth/login", 401, "two_factor_required");
    fill(email, keys.password);
    submit();
    EXPECT_TRUE(model->needsCode());
    EXPECT_FALSE(model->errorText());
    // The focus goes straight to the code field, and the form waits until it is filled.
    EXPECT_EQ(focusRequests.last(), Field::code);
    EXPECT_FALSE(model->canSubmit());

    model->setCode(" 123456 ");
    // Only the second login is to be counted and read below.
    server.clearRequestLog();
    submit();
    const QList<QJsonObject> logins = requestsTo(server, "POST", "/api/v1/auth/login");
    ASSERT_EQ(logins.size(), 1);
    // The spaces around the typed code are not sent.
    EXPECT_EQ(bodyOf(logins[0])["totpCode"].toString(), "123456");
}

TEST_F(AuthModelTest, EachRefusalOfASignUpShowsAsItsTableSays) {
    // The repetition puts the model into create mode, where the whole test stays.
    fill("new@example.com", keys.password, keys.password);

    // Create mode has no code field: the request for one is an error like any other.
    refuse(server, "auth/login", 401, "two_factor_required");
    submit();
    EXPECT_FALSE(model->needsCode());
    EXPECT_EQ(model->errorText(), refusalText(401, "two_factor_required"));

    // The loaded policy is that of an open server, so it is this refusal that makes the invite
    // field appear.
    refuse(server, "accounts/register", 403, "invite_required");
    model->setEmail("second@example.com");
    submit();
    EXPECT_TRUE(model->inviteDemanded());
    EXPECT_TRUE(model->needsInvite());
    EXPECT_EQ(model->errorText(), refusalText(403, "invite_required"));
    EXPECT_EQ(focusRequests.last(), Field::invite);
    EXPECT_FALSE(model->canSubmit());

    // Any code fills the field; the scripted reply decides the outcome.
    model->setInviteCode("WXYZ");
    refuse(server, "accounts/register", 403, "registration_closed");
    submit();
    // The refusal overrides the loaded policy, and the panel says so instead of an error line.
    EXPECT_TRUE(model->isPolicyClosed());
    EXPECT_FALSE(model->policy()->emailVerification);
    EXPECT_EQ(model->panel(), Panel::closed);
    EXPECT_FALSE(model->errorText());
    EXPECT_EQ(model->password(), keys.password); // only a hand-over clears what was typed
    EXPECT_EQ(app->vault().state(), VaultClient::State::loggedOut);
}

TEST_F(AuthModelTest, EachRefusalOfASignInShowsAsItsTableSays) {
    // Moves the clock on, so that an activity recorded at the start cannot pass for an unlock in
    // appDidUnlock().
    advance(30);
    fill(email, keys.password);
    refuse(server, "auth/login", 403, "registration_closed");
    submit();
    // The same refusal that shows the closed panel in create mode leaves the form in sign-in mode
    // and only hides the choice of mode.
    EXPECT_EQ(model->panel(), Panel::form);
    EXPECT_FALSE(model->showsModePicker());

    // Not confirmed, but no confirmation to show: the error's text.
    refuse(server, "auth/login", 403, "email_unverified");
    submit();
    EXPECT_FALSE(model->confirmation());
    EXPECT_EQ(model->errorText(), refusalText(403, "email_unverified"));

    // Nothing is scripted for this attempt: the server itself refuses the wrong password.
    model->setPassword("not the password");
    submit();
    EXPECT_EQ(model->errorText(), refusalText(401, "unauthorized"));
    // A refusal keeps the typed password, so it can be corrected.
    EXPECT_EQ(model->password(), "not the password");
    EXPECT_EQ(app->vault().state(), VaultClient::State::loggedOut);
    EXPECT_FALSE(appDidUnlock());
}

TEST_F(AuthModelTest, ASignInStoresTheServerClearsTheSecretsAndUnlocks) {
    fill(email, keys.password);
    // The step in time makes lastActivity() equal now only if the sign-in recorded it.
    advance(30);
    submit();
    EXPECT_EQ(app->vault().state(), VaultClient::State::unlocked);
    EXPECT_TRUE(appDidUnlock());
    // Only the secret is cleared; the email stays in the form.
    EXPECT_EQ(model->password(), "");
    EXPECT_EQ(model->email(), email);
    // The settings take the address from the sign-in itself, not from typing it.
    EXPECT_EQ(app->settings().serverURL(), url);
    EXPECT_EQ(focusRequests.first(), Field::none); // the focus left the form while it ran
}

TEST_F(AuthModelTest, ASignUpThatLeavesNothingToConfirmShowsWhyAndDoesNotUnlock) {
    // The model from SetUp goes first, so only one model at a time is bound to the app.
    model.reset();
    model = makeModel(
        AuthModel::Account{[](QString, QString, std::optional<QString>) -> QCoro::Task<RegisterResult> {
                               co_return RegisterResult{true, true};
                           },
                           {}});
    appear();
    fill("new@example.com", keys.password, keys.password);
    advance(30);
    submit();
    EXPECT_EQ(model->errorText(), VaultError(VaultError::Code::noPendingVerification).errorDescription());
    EXPECT_FALSE(model->confirmation());
    EXPECT_FALSE(appDidUnlock());
    // The password is cleared only on a hand-over, which did not happen here.
    EXPECT_EQ(model->password(), keys.password);
}

TEST_F(AuthModelTest, WhileASignInRunsTheTypedServerIsNotLoadedAndItsFieldIsLocked) {
    QAction gate; // a public signal: awaiting one that carries QPrivateSignal is undefined behaviour
    model.reset();
    model = makeModel(
        AuthModel::Account{{}, [gate = &gate](QString, QString, std::optional<QString>) -> QCoro::Task<> {
                               // The sign-in hangs here until the test triggers the action, then
                               // fails, so the test decides how long the model is busy.
                               co_await qCoro(gate, &QAction::triggered);
                               throw VaultError(VaultError::Code::wrongPassword);
                           }});
    appear();
    EXPECT_TRUE(model->serverFieldEnabled());
    DevServerProcess other;
    fill(email, keys.password);
    model->setServerText(addressOf(other)); // its wait has begun
    // Called on the model directly, because the submit() helper would wait for an end that only
    // the gate brings.
    model->submit();
    EXPECT_TRUE(model->busy());
    EXPECT_FALSE(model->serverFieldEnabled());
    EXPECT_FALSE(model->canSubmit());
    // The typed address's wait runs out while the sign-in is still running; loading it now would
    // move the engine to another server in the middle.
    timers.advance(AuthModel::policyDelay);
    gate.trigger();
    ASSERT_TRUE(eventually([&] { return !model->busy(); }));
    EXPECT_EQ(requestCount(other, "", ""), 0);
    // The field is unlocked again once the sign-in ends, also when it ends with an error.
    EXPECT_TRUE(model->serverFieldEnabled());
    EXPECT_EQ(model->errorText(), VaultError(VaultError::Code::wrongPassword).errorDescription());
}

TEST_F(AuthModelTest, ReturnMovesThroughTheFieldsAndTheLastOneSubmits) {
    // The result tells whether the model has dealt with the key; false leaves it to the screen.
    EXPECT_TRUE(model->returnPressed(Field::email));
    EXPECT_EQ(focusRequests.last(), Field::password);
    model->setMode(Mode::create);
    // In create mode the password is not the last field, so Return goes on to the repetition
    // instead of submitting.
    EXPECT_TRUE(model->returnPressed(Field::password));
    EXPECT_EQ(focusRequests.last(), Field::confirm);
    EXPECT_FALSE(model->returnPressed(Field::server)); // the screen's default action takes it

    // Five characters fail the local length check, so the error line proves the submission at
    // once, without a request to wait for.
    fill("short@example.com", "short", "short");
    EXPECT_TRUE(model->returnPressed(Field::confirm));
    EXPECT_EQ(model->errorText(), "Use at least 8 characters for your master password.");
}
