// The sign-in screen driven through its widgets against the local server: sign-up under each sign-up
// policy, sign-in with a two-factor code and while the keyring asks, the hand-over to the e-mail
// confirmation and back, the signed-out notice; and the whole road of a new user from no account to the open
// vault in the real main window. Each screen state is also rendered in dark and light under <build>/gallery.
#include "tests/design/GlassTestSupport.h"
#include "tests/design/TabWalk.h"
#include "tests/screens/ScreenFixture.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassScrollBarFader.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassText.h"
#include "App/desktop/MainWindow.h"
#include "App/desktop/RouteScreens.h"
#include "App/model/MacState.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/ScreenColumn.h"
#include "App/screens/auth/AuthView.h"
#include "App/screens/auth/VerifyEmailView.h"
#include "QuiventraKit/tools/TOTP.h"
#include "tests/screens/auth/KeyringPromptTest.h"

#include <QScrollBar>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class AuthRoadTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startSignedOut();
    }

    AuthView& showScreen() { return show(new AuthView(*app)); }

    void shoot(const QString& name) {
        Gallery::shoot(*window, "screen-" + name, ColorScheme::dark);
        Gallery::shoot(*window, "screen-" + name, ColorScheme::light);
    }

    void chooseMode(AuthModel::Mode mode) {
        auto* picker = find<GlassSegmented>("auth.mode");
        const QList<QRectF> segments = GlassSegmented::segmentRects(picker->size(), 2);
        const QRectF segment = segments[mode == AuthModel::Mode::signIn ? 0 : 1];
        QTest::mouseClick(picker, Qt::LeftButton, {}, segment.center().toPoint());
    }

    // Opens the server field and types the address, then lets the engine move there and load its policy.
    void chooseServer(const DevServerProcess& other) {
        if (!shown("auth.server"))
            click("auth.serverToggle");
        clear("auth.server");
        type("auth.server", addressOf(other));
        timers.advance(AuthModel::policyDelay);
        ASSERT_TRUE(eventually([&] { return vault().signupPolicyCache().has_value(); }));
    }

    QString errorLine() const {
        return shown("auth.error") ? find<NoticeRow>("auth.error")->text() : QString();
    }
    bool unlocked() const { return vault().state() == VaultClient::State::unlocked; }
    bool appDidUnlock() const { return app->autoLock().lastActivity() == now; }
};

// The sign-in while the keyring asks.
class AuthKeyringTest : public KeyringPromptTest<AuthRoadTest> {};

} // namespace

TEST_F(AuthRoadTest, ANewAccountOnAnOpenServerComparesThePasswordsAsCanonicalText) {
    AuthView& screen = showScreen();
    EXPECT_TRUE(focused("auth.email"));
    EXPECT_FALSE(shown("auth.signedOut"));
    EXPECT_FALSE(shown("auth.confirm"));
    EXPECT_FALSE(shown("auth.server"));
    EXPECT_EQ(find<QAbstractButton>("auth.serverToggle")->text(), "Server: " + url.toString());
    EXPECT_FALSE(enabled("auth.submit"));
    shoot("auth-signin");

    chooseMode(AuthModel::Mode::create);
    EXPECT_TRUE(shown("auth.confirm"));
    EXPECT_EQ(find<QLineEdit>("auth.password")->placeholderText(), "At least 8 characters");
    type("auth.email", "new@example.com");
    pressReturn("auth.email");
    EXPECT_TRUE(focused("auth.password"));
    const QString composed = QStringLiteral("caf\u00e9 cr\u00e8me br\u00fbl\u00e9e");
    const QString decomposed = QStringLiteral("cafe\u0301 cre\u0300me bru\u0302le\u0301e");
    type("auth.password", composed);
    pressReturn("auth.password"); // moves on: no sign-up yet
    EXPECT_TRUE(focused("auth.confirm"));
    EXPECT_FALSE(screen.model().busy());
    EXPECT_FALSE(enabled("auth.submit"));
    type("auth.confirm", decomposed);
    EXPECT_TRUE(enabled("auth.submit"));
    shoot("auth-create");

    advance(30);
    pressReturn("auth.confirm");
    EXPECT_TRUE(screen.model().busy());
    EXPECT_FALSE(shown("auth.keychainWait"));       // busy, but no keyring asks
    EXPECT_FALSE(find("auth.server")->isEnabled()); // the engine keeps its server meanwhile
    ASSERT_TRUE(eventually([&] { return unlocked() && !screen.model().busy(); }));
    EXPECT_TRUE(appDidUnlock());
    EXPECT_EQ(vault().account()->email, "new@example.com");
    EXPECT_EQ(text("auth.password"), "");
    EXPECT_EQ(text("auth.confirm"), "");
    EXPECT_EQ(app->settings().serverURL(), url);
}

// At the window's default size a new account's form with the server section open reaches below the
// edge: the overlay bar shows that more is below for as long as it is, and scrolling brings the
// section's note into view.
TEST_F(AuthRoadTest, TheOpenServerSectionOfANewAccountStaysReachableAtTheDefaultSize) {
    showScreen();
    chooseMode(AuthModel::Mode::create);
    auto* column = window->findChild<ScreenColumn*>();
    ASSERT_TRUE(column);
    QScrollBar* bar = column->verticalScrollBar();
    glassTimers().advance(std::chrono::seconds(2)); // any bar shown at the start has gone
    ASSERT_FALSE(GlassScrollBarFader::of(bar)->state().shown);

    click("auth.serverToggle");
    QApplication::processEvents();
    ASSERT_TRUE(shown("auth.server"));
    QWidget* note = find("auth.serverFooter");
    const auto noteBottom = [&] {
        return note->mapTo(column->viewport(), QPoint(0, note->height())).y();
    };
    if (noteBottom() > column->viewport()->height()) {
        ASSERT_GT(bar->maximum(), 0);
        glassTimers().advance(std::chrono::seconds(2)); // at rest, long after the column grew
        EXPECT_TRUE(GlassScrollBarFader::of(bar)->state().shown);
        shoot("auth-create-server");
        bar->setValue(bar->maximum());
        EXPECT_LE(noteBottom(), column->viewport()->height());
        glassTimers().advance(std::chrono::seconds(2));
        EXPECT_TRUE(GlassScrollBarFader::of(bar)->state().shown);
        shoot("auth-create-server-scrolled");
        // Once the column fits again, the bar goes.
        click("auth.serverToggle");
        ASSERT_TRUE(eventually([&] { return bar->maximum() == 0; })); // the column is laid out anew
        glassTimers().advance(std::chrono::seconds(1)); // the moment of the column's own scroll back
        EXPECT_FALSE(GlassScrollBarFader::of(bar)->state().shown);
    } else {
        shoot("auth-create-server");
    }
}

TEST_F(AuthRoadTest, AnInviteOnlyServerTakesAValidInviteCodeOnly) {
    DevServerProcess inviting({"invite", false, true, {"ABCD-EFGH-IJKL"}, {}});
    showScreen();
    chooseMode(AuthModel::Mode::create);
    EXPECT_FALSE(shown("auth.invite"));
    chooseServer(inviting);
    EXPECT_TRUE(shown("auth.invite"));
    type("auth.email", "invited@example.com");
    type("auth.password", keys.password);
    type("auth.confirm", keys.password);
    EXPECT_FALSE(enabled("auth.submit"));
    type("auth.invite", "WRONG-CODE");
    pressReturn("auth.invite");
    ASSERT_TRUE(eventually([&] { return !errorLine().isEmpty(); }));
    EXPECT_EQ(errorLine(), refusalText(403, "invite_invalid"));
    EXPECT_TRUE(focused("auth.invite"));
    shoot("auth-invite");

    clear("auth.invite");
    type("auth.invite", "abcd efgh ijkl");
    click("auth.submit");
    ASSERT_TRUE(eventually([&] { return unlocked() && text("auth.invite").isEmpty(); }));
    EXPECT_EQ(app->settings().serverURL().toString(), addressOf(inviting));
}

TEST_F(AuthRoadTest, AClosedServerOffersOnlyTheWayBackToSignIn) {
    DevServerProcess closed({"closed", false, true, {}, {}});
    showScreen();
    chooseMode(AuthModel::Mode::create);
    chooseServer(closed);
    EXPECT_TRUE(shown("auth.closed"));
    EXPECT_FALSE(shown("auth.email"));
    EXPECT_TRUE(shown("auth.serverToggle")); // another server can be chosen from here
    EXPECT_TRUE(shown("auth.server"));
    shoot("auth-closed");

    find("auth")->setFocus();
    QTest::keyClick(find("auth"), Qt::Key_Return); // "Back to Sign In" is the default action
    EXPECT_FALSE(shown("auth.closed"));
    EXPECT_TRUE(shown("auth.email"));
    EXPECT_FALSE(shown("auth.mode"));
    EXPECT_TRUE(shown("auth.signupClosed"));
    EXPECT_EQ(find<GlassText>("auth.signupClosed")->text(), "This server isn't accepting new accounts.");
}

TEST_F(AuthRoadTest, ASignInWithTwoFactorAsksForTheCodeAndSendsIt) {
    QString secret;
    {
        std::unique_ptr<VaultClient> device = unlockedEngine(secondDeviceStorage());
        const TwoFactorSetup setup = awaitTask(device->setupTwoFactor());
        const QString code = TOTP::code(setup.secret, QDateTime::currentDateTimeUtc()).code;
        awaitTask(device->enableTwoFactor(code, keys.password));
        secret = setup.secret;
    }
    server.advanceClock(30); // to the next code: the one that turned two-factor on is used up
    showScreen();
    type("auth.email", email);
    type("auth.password", "not the password");
    pressReturn("auth.password");
    ASSERT_TRUE(eventually([&] { return !errorLine().isEmpty(); }));
    EXPECT_EQ(errorLine(), refusalText(401, "unauthorized"));
    EXPECT_FALSE(shown("auth.code"));

    clear("auth.password");
    type("auth.password", keys.password);
    pressReturn("auth.password");
    ASSERT_TRUE(eventually([&] { return shown("auth.code"); }));
    EXPECT_TRUE(focused("auth.code"));
    EXPECT_FALSE(shown("auth.error"));
    EXPECT_FALSE(enabled("auth.submit"));
    shoot("auth-two-factor");

    type("auth.code", TOTP::code(secret, QDateTime::currentDateTimeUtc().addSecs(30)).code);
    pressReturn("auth.code");
    ASSERT_TRUE(eventually([&] { return unlocked() && !shown("auth.code"); }));
    EXPECT_EQ(text("auth.code"), "");
}

TEST_F(AuthKeyringTest, TheScreenStaysBusyAndSaysItWaitsWhileTheKeyringAsks) {
    showScreen();
    type("auth.email", email);
    type("auth.password", keys.password);
    EXPECT_FALSE(shown("auth.keychainWait"));
    pressReturn("auth.password");
    // This thread's event loop runs on while the keyring asks, and the screen paints itself busy.
    ASSERT_TRUE(eventually([&] { return keyring.prompts() > 0 && shown("auth.keychainWait"); }));
    EXPECT_EQ(find<GlassText>("auth.keychainWait")->text(), "Waiting for the system keyring…");
    EXPECT_TRUE(find<GlassButton>("auth.submit")->isBusy());
    EXPECT_FALSE(unlocked());
    shoot("auth-keyring-asks");

    keyring.dismissPrompts(); // the keyring keeps nothing: the sign-in goes on without it
    ASSERT_TRUE(eventually([&] { return unlocked() && !find<GlassButton>("auth.submit")->isBusy(); }));
    EXPECT_FALSE(shown("auth.keychainWait"));
    EXPECT_FALSE(vault().needsSignIn());
}

TEST_F(AuthRoadTest, AnUnconfirmedAccountIsHandedToTheConfirmationAndBack) {
    DevServerProcess verifying({"open", true, true, {}, {}});
    {
        auto other = engineOn(std::make_shared<MemoryVaultStorage>());
        other->setServerURL(QUrl(addressOf(verifying)));
        ASSERT_TRUE(
            awaitTask(other->registerAccount("later@example.com", keys.password)).emailVerificationRequired);
        awaitTask(other->cancelVerification());
    }
    verifying.advanceClock(16 * 60); // the first code has expired: a sign-in mails a new one
    AuthView& screen = showScreen();
    chooseServer(verifying);
    type("auth.email", "later@example.com");
    type("auth.password", keys.password);
    pressReturn("auth.password");
    ASSERT_TRUE(eventually([&] { return screen.verifyEmailView() != nullptr; }));
    EXPECT_FALSE(shown("auth.email"));
    EXPECT_TRUE(shown("verify.code"));
    EXPECT_TRUE(focused("verify.code"));
    EXPECT_EQ(screen.model().password(), "");
    shoot("verify");

    // Back: the form as it was, the secrets gone.
    click("verify.back");
    ASSERT_TRUE(eventually([&] { return shown("auth.email"); }));
    EXPECT_TRUE(focused("auth.password"));
    EXPECT_EQ(text("auth.password"), "");
    EXPECT_FALSE(vault().pendingVerification());

    // Confirmed, but the sign-in after it fails: the form takes over with the reason.
    verifying.advanceClock(16 * 60);
    type("auth.password", keys.password);
    pressReturn("auth.password");
    ASSERT_TRUE(eventually([&] { return screen.verifyEmailView() != nullptr; }));
    refuse(verifying, "auth/login", 503, "unavailable");
    type("verify.code", QString::fromStdString(*verifying.lastEmailCode("later@example.com")));
    ASSERT_TRUE(eventually([&] { return shown("auth.email"); }));
    EXPECT_TRUE(errorLine().startsWith("Your email is confirmed, but signing in failed: "));
    EXPECT_TRUE(focused("auth.password"));
    EXPECT_EQ(screen.model().mode(), AuthModel::Mode::signIn);
    EXPECT_FALSE(unlocked());
}

TEST_F(AuthRoadTest, AReopenedScreenShowsAWaitingConfirmationAtOnce) {
    DevServerProcess verifying({"open", true, true, {}, {}});
    vault().setServerURL(QUrl(addressOf(verifying)));
    awaitTask(vault().registerAccount("waiting@example.com", keys.password));
    AuthView& screen = showScreen();
    ASSERT_TRUE(screen.verifyEmailView());
    EXPECT_TRUE(shown("verify.code"));
    EXPECT_EQ(find<QAbstractButton>("verify.resend")->text(), "Send a new code in 1:00");
    EXPECT_EQ(vault().serverURL().toString(), addressOf(verifying)); // the confirmation keeps its server
}

TEST_F(AuthRoadTest, ASessionEndedElsewhereIsExplainedAboveTheForm) {
    app.reset();
    storage = std::make_shared<MemoryVaultStorage>();
    saveSession(*storage, token);
    app = makeApp();
    unlockApp();
    server.revokeToken(token.toStdString());
    awaitTask(app->syncNow());
    ASSERT_EQ(vault().state(), VaultClient::State::loggedOut);
    showScreen();
    EXPECT_TRUE(shown("auth.signedOut"));
    EXPECT_EQ(find<NoticeRow>("auth.signedOut")->text(), *vault().signedOutMessage());
    shoot("auth-signed-out");
}

// The whole road: the real main window routes from the sign-in screen through the e-mail
// confirmation to the vault, and back through the unlock screen after a lock.
TEST_F(AuthRoadTest, ANewUserGoesFromNoAccountToTheOpenVaultInTheMainWindow) {
    DevServerProcess verifying({"open", true, true, {}, {}});
    MacState state;
    MainWindow main(*app, state, routeScreens(*app, state), {});
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto screen = [&] {
        return main.rootView().currentScreen()->objectName();
    };
    const auto findIn = [&](const char* name) {
        return main.findChild<QWidget*>(name);
    };
    ASSERT_EQ(screen(), "auth");

    QTest::mouseClick(findIn("auth.serverToggle"), Qt::LeftButton);
    auto* server = static_cast<QLineEdit*>(findIn("auth.server"));
    server->selectAll();
    QTest::keyClicks(server, addressOf(verifying));
    timers.advance(AuthModel::policyDelay);
    ASSERT_TRUE(eventually([&] { return vault().signupPolicyCache().has_value(); }));
    EXPECT_TRUE(vault().signupPolicyCache()->emailVerification);

    auto* picker = static_cast<GlassSegmented*>(findIn("auth.mode"));
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      GlassSegmented::segmentRects(picker->size(), 2)[1].center().toPoint());
    QTest::keyClicks(findIn("auth.email"), "first@example.com");
    QTest::keyClicks(findIn("auth.password"), keys.password);
    QTest::keyClicks(findIn("auth.confirm"), keys.password);
    QTest::keyClick(findIn("auth.confirm"), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return findIn("verify.code") != nullptr; }));
    Gallery::shoot(main, "screen-main-verify", ColorScheme::dark);

    advance(30);
    QTest::keyClicks(findIn("verify.code"),
                     QString::fromStdString(*verifying.lastEmailCode("first@example.com")));
    // The confirmation's screens are gone by the time its sign-in ends; the app follows it anyway.
    ASSERT_TRUE(eventually([&] { return screen() == "mainView" && appDidUnlock(); }));
    EXPECT_TRUE(unlocked());
    EXPECT_EQ(app->settings().serverURL().toString(), addressOf(verifying));
    app->setOfferBiometrics(false); // "Not Now" to the offer that follows a first sign-in
    main.activateWindow();          // the offscreen platform gives it back only when asked
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    app->lock();
    ASSERT_EQ(screen(), "unlock");
    auto* password = static_cast<QLineEdit*>(findIn("unlock.password"));
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == password; }));
    ASSERT_TRUE(eventually([&] { return !main.findChild<QObject*>("root.crossFade"); }));
    Gallery::shoot(main, "screen-main-unlock", ColorScheme::dark);
    Gallery::shoot(main, "screen-main-unlock", ColorScheme::light);
    QTest::keyClicks(password, keys.password);
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return screen() == "mainView"; }));
    EXPECT_EQ(vault().account()->email, "first@example.com");
}

TEST_F(AuthRoadTest, EveryTabStopOfTheScreenShowsWhereTheFocusIs) {
    startSignedOut();
    showScreen();
    const TabWalk walk(*window);
    EXPECT_TRUE(walk.unseen().isEmpty()) << walk.unseen().join(", ").toStdString();
    EXPECT_GE(walk.indexOf(find("auth.serverToggle")), 0) << walk.names().join(", ").toStdString();
}
