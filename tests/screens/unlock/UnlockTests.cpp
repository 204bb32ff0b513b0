// The unlock screen, driven through its widgets over the locked account of the local server: the
// master password, the biometric prompt it offers by itself, and the log-out.
#include "tests/design/GlassTestSupport.h"
#include "tests/design/TabWalk.h"
#include "tests/screens/ScreenFixture.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassText.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/unlock/UnlockModel.h"
#include "App/screens/unlock/UnlockView.h"
#include "QuiventraKit/engine/VaultError.h"

#include <QThreadPool>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class UnlockTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startLocked();
    }

    UnlockView& showScreen() { return show(new UnlockView(*app)); }

    // Biometric unlock turned on for the account, as the settings do, then the vault locked again.
    void turnOnBiometrics() {
        unlockApp();
        ASSERT_FALSE(app->setBiometricUnlock(true));
        app->setOfferBiometrics(false);
        app->lock();
    }

    // The screen's window loses the focus to another one and gets it back.
    void reactivate() {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Lets the screen finish what an activation or a wake began, before a check that nothing came
    // of it: the key store answers on the thread pool, and the screen goes on through queued events,
    // a step of that chain a round.
    static void finishBackgroundWork() {
        for (int round = 0; round < 4; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

    bool settled(UnlockView& screen) const {
        return !screen.model().busy() && app->vault().biometricAvailability().isAvailable();
    }
};

} // namespace

TEST_F(UnlockTest, AWrongPasswordEmptiesTheFieldAndPutsTheFocusBackThenTheRightOneUnlocks) {
    showScreen();
    EXPECT_EQ(find<GlassText>("unlock.account")->text(), email);
    EXPECT_FALSE(shown("unlock.biometrics"));
    ASSERT_TRUE(eventually([&] { return focused("unlock.password"); }));
    EXPECT_FALSE(enabled("unlock.submit"));
    pressReturn("unlock.password"); // nothing to unlock with
    EXPECT_FALSE(shown("unlock.error"));

    type("unlock.password", "not it");
    EXPECT_TRUE(enabled("unlock.submit"));
    click("unlock.submit");
    ASSERT_TRUE(eventually([&] { return shown("unlock.error"); }));
    EXPECT_EQ(find<NoticeRow>("unlock.error")->text(), "That master password is not correct.");
    EXPECT_EQ(text("unlock.password"), "");
    EXPECT_TRUE(focused("unlock.password"));

    type("unlock.password", keys.password);
    advance(30);
    pressReturn("unlock.password");
    EXPECT_FALSE(shown("unlock.error")); // cleared as the next try starts
    EXPECT_TRUE(find<GlassButton>("unlock.submit")->isBusy());
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::unlocked; }));
    EXPECT_EQ(app->autoLock().lastActivity(), now); // the app followed the unlock
    EXPECT_EQ(text("unlock.password"), "");
}

TEST_F(UnlockTest, TheBiometricPromptComesByItselfOnceAndACancelledOneSaysNothing) {
    turnOnBiometrics();
    app->willEnterForeground(); // the system woke: the screen may prompt again
    biometrics->setSimulatedRefusal(BiometricKeyError(BiometricKeyError::Code::cancelled));
    UnlockView& screen = showScreen();
    ASSERT_TRUE(eventually([&] { return biometrics->retrievals() == 1 && settled(screen); }));
    EXPECT_TRUE(screen.model().triedBiometricsAutomatically());
    EXPECT_FALSE(shown("unlock.error"));
    EXPECT_TRUE(focused("unlock.password"));
    ASSERT_TRUE(shown("unlock.biometrics"));
    EXPECT_EQ(find<GlassButton>("unlock.biometrics")->text(), "Unlock with system authentication");
    EXPECT_EQ(find<GlassButton>("unlock.biometrics")->systemImage(), "touchid");
    Gallery::shoot(*window, "screen-unlock-biometrics", ColorScheme::dark);
    Gallery::shoot(*window, "screen-unlock-biometrics", ColorScheme::light);

    reactivate();
    finishBackgroundWork();
    EXPECT_EQ(biometrics->retrievals(), 1);

    // The button asks again; a failed check says why and leaves the password alone.
    biometrics->setSimulatedRefusal(BiometricKeyError(BiometricKeyError::Code::authenticationFailed));
    type("unlock.password", "half");
    click("unlock.biometrics");
    ASSERT_TRUE(eventually([&] { return shown("unlock.error"); }));
    EXPECT_EQ(find<NoticeRow>("unlock.error")->text(),
              "Biometric check failed. Unlock with your master password.");
    EXPECT_EQ(text("unlock.password"), "half");

    biometrics->setSimulatedRefusal(std::nullopt);
    click("unlock.biometrics");
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::unlocked; }));
    EXPECT_EQ(biometrics->retrievals(), 3);
}

TEST_F(UnlockTest, AfterTheLockCommandTheScreenWaitsUntilTheSystemWakes) {
    turnOnBiometrics(); // locked through the app, as the lock command does
    EXPECT_FALSE(app->autoBiometricsAllowed());
    UnlockView& screen = showScreen();
    ASSERT_TRUE(eventually([&] { return settled(screen) && shown("unlock.biometrics"); }));
    reactivate();
    finishBackgroundWork();
    EXPECT_EQ(biometrics->retrievals(), 0);
    EXPECT_FALSE(screen.model().triedBiometricsAutomatically());

    app->willEnterForeground();
    finishBackgroundWork();
    EXPECT_EQ(biometrics->retrievals(), 0); // the permission alone does not prompt
    reactivate();
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::unlocked; }));
    EXPECT_EQ(biometrics->retrievals(), 1);
}

TEST_F(UnlockTest, LoggingOutAsksFirstAndThenForgetsBiometricUnlock) {
    turnOnBiometrics();
    app->settings().setBiometricOfferDeclined(true);
    showScreen();
    UnlockView& screen = *window->findChild<UnlockView*>();

    click("unlock.logout");
    AlertDialog* confirmation = screen.logoutConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->title(), "Log out of Quiventra on this device?");
    EXPECT_EQ(confirmation->message(),
              "The encrypted copy of your vault on this device is removed. Your vault stays on the server.");
    EXPECT_TRUE(confirmation->windowModality() == Qt::WindowModal);
    confirmation->findChild<QAbstractButton*>("unlock.cancelLogout")->click();
    QTest::qWait(10);
    EXPECT_EQ(vault().state(), VaultClient::State::locked);
    EXPECT_TRUE(app->settings().biometricUnlock());

    click("unlock.logout");
    screen.logoutConfirmation()->findChild<QAbstractButton*>("unlock.confirmLogout")->click();
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::loggedOut; }));
    ASSERT_TRUE(eventually([&] { return !app->settings().biometricUnlock(); }));
    EXPECT_FALSE(app->settings().biometricOfferDeclined());
    EXPECT_FALSE(vault().isBiometricUnlockEnabled());
    EXPECT_FALSE(storage->load());
}

// A log-out goes on after the screen and the app model are gone (the program quitting, a test
// ending) and ends without touching either.
TEST_F(UnlockTest, ALogOutOutlivesTheScreenAndTheAppModel) {
    turnOnBiometrics();
    showScreen();
    UnlockView& screen = *window->findChild<UnlockView*>();
    click("unlock.logout");
    screen.logoutConfirmation()->findChild<QAbstractButton*>("unlock.confirmLogout")->click();
    window.reset();
    app.reset();
    ASSERT_TRUE(eventually([&] { return !requestsTo(server, "POST", "/api/v1/auth/logout").isEmpty(); }));
    finishBackgroundWork();
    EXPECT_FALSE(storage->load());
}

TEST_F(UnlockTest, BiometricUnlockThatCannotBeUsedNowIsNotOfferedAndThePasswordIsAskedFor) {
    turnOnBiometrics();
    app->willEnterForeground();
    biometrics->setSimulatedAvailability(BiometricAvailability::notEnrolled(std::nullopt));
    awaitTask(vault().refreshBiometricAvailability());
    ASSERT_FALSE(vault().biometricAvailability().isAvailable());
    UnlockView& screen = showScreen();
    ASSERT_TRUE(eventually([&] { return focused("unlock.password"); }));
    EXPECT_FALSE(shown("unlock.biometrics"));
    reactivate();
    finishBackgroundWork();
    EXPECT_EQ(biometrics->retrievals(), 0);
    EXPECT_FALSE(screen.model().triedBiometricsAutomatically());
    EXPECT_TRUE(focused("unlock.password"));

    type("unlock.password", "wrong, again");
    pressReturn("unlock.password");
    ASSERT_TRUE(eventually([&] { return shown("unlock.error"); }));
    Gallery::shoot(*window, "screen-unlock-error", ColorScheme::dark);
    Gallery::shoot(*window, "screen-unlock-error", ColorScheme::light);
}

TEST_F(UnlockTest, EveryTabStopOfTheScreenShowsWhereTheFocusIs) {
    showScreen();
    // The showing and the window's activation each ask the key store, then put the focus into the
    // field: the walk starts once both have, so that neither moves the focus under it. The field has
    // the focus before that already, from the window's activation.
    finishBackgroundWork();
    ASSERT_TRUE(focused("unlock.password"));
    const TabWalk walk(*window);
    EXPECT_TRUE(walk.unseen().isEmpty()) << walk.unseen().join(", ").toStdString();
    QStringList stops = walk.names(); // Unlock is disabled while the field is empty
    stops.sort();
    EXPECT_EQ(stops, QStringList({"unlock.logout", "unlock.password"}));
}
