/*
 * Puts a RootView over the fixture's app model and counting screens and drives it through the
 * engine: unlocking, locking and logging out must each bring up the matching screen. What the root
 * shows is read back from the current screen's object name, the leaving screen and the open alert.
 * Each test makes its own root, hidden or shown, because cross-fades and alerts appear only in a
 * shown window. Replaced screens and closed alerts are destroyed later, so deleteDiscarded() has
 * to run before a test can expect them gone.
 */
#include "DesktopFixture.h"
#include "tests/support/MessageBoxes.h"

#include "App/design/GlassButton.h"

#include <QAbstractAnimation>
#include <QDialog>
#include <QPushButton>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

class RootViewTest : public AppModelTest {
protected:
    CountingScreens counted;
    std::unique_ptr<RootView> root;

    void TearDown() override {
        // The root holds references into the app and the counted screens, so it goes before the
        // base class tears the app down.
        root.reset();
        deleteDiscarded();
        AppModelTest::TearDown();
    }

    void makeRoot(bool shown) {
        root = std::make_unique<RootView>(*app, counted.screens());
        root->resize(1000, 700);
        if (shown)
            root->show();
    }

    QString route() const { return root->currentScreen()->objectName(); }

    // Both choices are set to true because a sign-out turns them false; a reset that should not
    // happen then shows.
    void storeBiometricChoices() {
        app->settings().setBiometricUnlock(true);
        app->settings().setBiometricOfferDeclined(true);
    }
    bool biometricChoicesKept() const {
        return app->settings().biometricUnlock() && app->settings().biometricOfferDeclined();
    }

    // Presses the open alert's button with this text.
    void press(const QString& text) { answer(root->alert(), text); }

    // The open alert's buttons from left to right, each as its title and its kind.
    QStringList buttons() const {
        // findChildren() returns the buttons in child order, which need not be their order on
        // screen, hence the sort by x.
        QList<GlassButton*> row = root->alert()->findChildren<GlassButton*>();
        std::sort(row.begin(), row.end(), [](GlassButton* a, GlassButton* b) { return a->x() < b->x(); });
        QStringList shown;
        for (GlassButton* button : row)
            shown.append(button->text() + (button->kind() == GlassButton::Kind::primary     ? "(primary)"
                                           : button->kind() == GlassButton::Kind::secondary ? "(secondary)"
                                                                                            : "(other)"));
        return shown;
    }
};

} // namespace

TEST_F(RootViewTest, ShowsTheScreenOfTheEngineStateAndChangesItOnEveryChange) {
    storeBiometricChoices();
    makeRoot(false);
    EXPECT_EQ(route(), "route.unlock");
    EXPECT_TRUE(biometricChoicesKept()); // the state it was made with is no sign-out

    unlock(vault());
    EXPECT_EQ(route(), "route.vault");
    vault().lock();
    EXPECT_EQ(route(), "route.unlock");
    EXPECT_TRUE(biometricChoicesKept());
    // The unlock screen was made at the start and again after the lock, the vault screen once:
    // screens are made anew, not kept.
    EXPECT_EQ(counted.unlock, 2);
    EXPECT_EQ(counted.vault, 1);

    // Unlike the lock above, a logout forgets both biometric choices.
    awaitTask(vault().logout());
    EXPECT_EQ(route(), "route.signIn");
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(app->settings().biometricOfferDeclined());
}

TEST_F(RootViewTest, ShowsSignInWhenLoggedOutAtStartWithoutResettingAnything) {
    // The store is emptied between two apps, so the second one starts with no account to unlock.
    // The choices are stored before the root exists, which would expose a reset made while it is
    // constructed.
    app.reset();
    storage->clear();
    app = makeApp();
    storeBiometricChoices();
    makeRoot(true);
    EXPECT_EQ(route(), "route.signIn");
    EXPECT_TRUE(biometricChoicesKept());
}

TEST_F(RootViewTest, CrossFadesWhileShownAndTheLeavingScreenLetsGoAtOnce) {
    makeRoot(true);
    // A QPointer becomes null when the screen is destroyed, so it can still be tested after the
    // fade.
    QPointer<QWidget> unlockScreen = root->currentScreen();
    auto* sheet = new QDialog(unlockScreen);
    sheet->open();
    ASSERT_TRUE(sheet->isVisible());

    unlock(vault());
    EXPECT_EQ(route(), "route.vault");
    EXPECT_EQ(root->leavingScreen(), unlockScreen);
    EXPECT_FALSE(unlockScreen->isEnabled());
    EXPECT_FALSE(sheet->isVisible()); // its sheet closed before the fade
    auto* crossFade = root->findChild<QAbstractAnimation*>("root.crossFade");
    ASSERT_TRUE(crossFade);
    EXPECT_EQ(crossFade->totalDuration(), 200);
    // Jumping to the end finishes the fade at once, without waiting out its 200 ms.
    crossFade->setCurrentTime(crossFade->totalDuration());
    deleteDiscarded();
    EXPECT_FALSE(root->leavingScreen());
    EXPECT_FALSE(unlockScreen);
    // The arriving screen keeps no graphics effect once the fade is over.
    EXPECT_FALSE(root->currentScreen()->graphicsEffect());

    // A change during a fade ends that one first; a hidden window does without.
    vault().lock();
    // This unlock comes while the fade started by the lock is still running. The leaving screen
    // must then be the unlock screen, not the earlier vault screen.
    unlock(vault());
    EXPECT_EQ(route(), "route.vault");
    EXPECT_EQ(root->leavingScreen()->objectName(), "route.unlock");
    root->hide();
    vault().lock();
    EXPECT_FALSE(root->leavingScreen());
    deleteDiscarded();
    // Exactly one screen is left after the interrupted fade and the change without one.
    EXPECT_EQ(root->findChildren<QWidget*>(QRegularExpression("^route\\.")).size(), 1);
}

TEST_F(RootViewTest, TheToastOverlayLiesOverEveryScreen) {
    makeRoot(true);
    auto* overlay = new QWidget;
    root->setToastOverlay(overlay);
    // The overlay was made without a parent; the root adopts it and so owns it from here on.
    EXPECT_EQ(overlay->parentWidget(), root.get());
    EXPECT_EQ(overlay->geometry(), root->rect());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    unlock(vault());
    // Raised over the new screen: the last of the root's widgets.
    EXPECT_EQ(root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), overlay);
}

TEST_F(RootViewTest, TheAppWideAlertsComeOneAfterAnother) {
    unlockApp(); // raises the biometric offer
    vault().setNotice(QString("Kept your copy."));
    vault().setRecoveryCodesRemaining(0);
    makeRoot(false);
    EXPECT_FALSE(root->alert()); // not while the window is hidden
    root->show();

    ASSERT_TRUE(root->alert());
    // The notice comes first and the offer last, although the offer was raised before the other
    // two: the order is fixed by kind, not by time.
    EXPECT_EQ(root->alert()->objectName(), "alert.syncNotice");
    EXPECT_EQ(root->alert()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(root->alert()->title(), "Sync Notice");
    EXPECT_EQ(root->alert()->message(), "Kept your copy.");
    EXPECT_EQ(buttons(), QStringList{"OK(primary)"}); // nothing is destroyed: no danger style
    const int height = root->alert()->height();
    // A notice replaced while its alert is open changes the text in place, with no button pressed.
    vault().setNotice(QString("Kept both copies. The one edited on this computer is a conflict copy, and "
                              "the one from the server stays under its own name."));
    EXPECT_EQ(root->alert()->message(), "Kept both copies. The one edited on this computer is a conflict "
                                        "copy, and the one from the server stays under its own name.");
    EXPECT_GT(root->alert()->height(), height); // room for the longer text
    press("OK");
    // Answering clears the condition behind the alert, which lets the next one come up.
    EXPECT_FALSE(vault().notice());

    ASSERT_TRUE(root->alert());
    EXPECT_EQ(root->alert()->objectName(), "alert.recoveryCodes");
    EXPECT_EQ(root->alert()->title(), "Recovery Codes Running Low");
    EXPECT_EQ(root->alert()->message(), AppAlerts::recoveryMessage(0));
    press("OK");
    EXPECT_FALSE(vault().recoveryCodesRemaining());

    ASSERT_TRUE(root->alert());
    EXPECT_EQ(root->alert()->objectName(), "alert.biometricOffer");
    EXPECT_EQ(root->alert()->title(), "Unlock with system authentication?");
    EXPECT_EQ(buttons(), (QStringList{"Not Now(secondary)", "Turn On(primary)"}));
    EXPECT_EQ(root->alert()->focusWidget(), root->alert()->actionButton()); // Return turns it on
    press("Not Now");
    EXPECT_TRUE(app->settings().biometricOfferDeclined());
    EXPECT_FALSE(app->offerBiometrics());
    EXPECT_FALSE(root->alert());

    // An alert whose condition goes away closes; a new notice comes back with its own text.
    vault().setNotice(QString("First."));
    QPointer<AlertDialog> first = root->alert();
    // The notice is withdrawn without an answer, so the alert must close by itself.
    vault().setNotice(std::nullopt);
    EXPECT_FALSE(root->alert());
    deleteDiscarded();
    EXPECT_FALSE(first);
    vault().setNotice(QString("Second."));
    ASSERT_TRUE(root->alert());
    EXPECT_EQ(root->alert()->message(), "Second.");
    press("OK");
}

TEST_F(RootViewTest, TurningOnFromTheOfferShowsItsToast) {
    unlockApp();
    makeRoot(true);
    ASSERT_TRUE(root->alert());
    press("Turn On");
    EXPECT_TRUE(vault().isBiometricUnlockEnabled());
    EXPECT_TRUE(app->settings().biometricUnlock());
    EXPECT_EQ(toastText(), "System authentication unlock is on");
    EXPECT_FALSE(root->alert());
}
