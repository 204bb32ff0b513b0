/*
 * Drives the settings view and its window as a user would, over an app model on the local server.
 * Most tests switch tabs or change the vault's state, then look at which widgets are on screen and
 * which have been destroyed. Gated tabs swap their content for a gate when the vault is not
 * unlocked and build it afresh afterwards. The window tests supply their own content, which can
 * refuse to be left until it is told to agree. Widgets are deleted through posted events, so a
 * test delivers those before it checks that one is gone.
 */
#include "tests/design/TabWalk.h"
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/GlassSegmented.h"
#include "App/design/ToastOverlay.h"
#include "App/desktop/SettingsWindow.h"
#include "App/screens/settings/ChangePasswordView.h"
#include "App/screens/settings/ConnectedAgentsView.h"
#include "App/screens/settings/DevicesView.h"
#include "App/screens/settings/LeaveGuard.h"
#include "App/screens/settings/SecuritySettingsTab.h"
#include "App/screens/settings/SettingsTabBar.h"
#include "App/screens/settings/SettingsTabButton.h"
#include "App/screens/settings/TwoFactorView.h"

#include <QPointer>
#include <gmock/gmock.h>

namespace quiventra::test {
namespace {

// The tabs that show a gate while the vault is not unlocked. Agents stands last because the gate
// test counts on it being the tab left on screen after its loop.
constexpr MacSettingsTab gatedTabs[] = {MacSettingsTab::security, MacSettingsTab::devices,
                                        MacSettingsTab::agents};

using SettingsWindow_ = SettingsWindowTest;

TEST_F(SettingsWindow_, EveryTabStopOfEachPageShowsWhereTheFocusIs) {
    // With the vault locked, the Security page would show its gate instead of its own controls.
    // The window must be active as well, since Qt gives keyboard focus only to widgets of the
    // active window.
    unlockApp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const MacSettingsTab tab : {MacSettingsTab::general, MacSettingsTab::appearance,
                                     MacSettingsTab::security, MacSettingsTab::account}) {
        open(tab);
        const TabWalk walk(*window);
        EXPECT_THAT(walk.unseen(), ::testing::IsEmpty()) << static_cast<int>(tab);
    }
}

TEST_F(SettingsWindow_, OpensOnGeneralWithSixTabsInAFixedFrame) {
    EXPECT_EQ(view->size(), QSize(560, 520));
    EXPECT_EQ(view->tab(), MacSettingsTab::general);
    QStringList titles, symbols;
    for (const MacSettingsTabEntry& entry : MacSettingsTabEntry::all()) {
        SettingsTabButton* button = view->tabBar()->button(entry.tab);
        titles << button->text();
        symbols << button->systemImage();
    }
    EXPECT_EQ(titles, QStringList({"General", "Appearance", "Security", "Devices", "Agents", "Account"}));
    EXPECT_EQ(symbols, QStringList({"gearshape", "paintpalette", "lock.shield", "laptopcomputer.and.iphone",
                                    "cpu", "person.crop.circle"}));
    view->tabBar()->button(MacSettingsTab::account)->click();
    EXPECT_EQ(view->tab(), MacSettingsTab::account);
    EXPECT_TRUE(shows(view->tabContent(MacSettingsTab::account)));
    EXPECT_FALSE(shows(view->tabContent(MacSettingsTab::general)));
}

TEST_F(SettingsWindow_, GatesFollowTheVaultStateWithoutReopening) {
    for (MacSettingsTab tab : gatedTabs) {
        open(tab);
        NeedsUnlockedVault* locked = gate(tab);
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked->emptyState()->titleText()->text(), "Unlock the Vault First");
        EXPECT_EQ(locked->emptyState()->systemImage(), "lock");
        EXPECT_EQ(locked->emptyState()->messageText()->text(),
                  "These settings need an unlocked vault. Unlock it in the main window.");
    }

    // Unlocking in the main window fills the tab on screen.
    unlockApp();
    // The loop above ended on Agents, so this content has to appear without another call to open.
    EXPECT_TRUE(shows(view->findChild<ConnectedAgentsView*>()));
    EXPECT_FALSE(gate(MacSettingsTab::agents));
    EXPECT_TRUE(shows(open<UnlockedVaultGate>(MacSettingsTab::devices)->findChild<DevicesView*>()));
    EXPECT_TRUE(shows(open(MacSettingsTab::security)->findChild<TwoFactorView*>()));

    // A lock takes the content away at once.
    QPointer<QWidget> pane = view->findChild<TwoFactorView*>();
    // The pane is watched through a QPointer because the lock may delete it. A null pointer counts
    // as not shown, so hiding and deleting both pass below.
    vault().lock();
    EXPECT_TRUE(gate(MacSettingsTab::security));
    EXPECT_FALSE(shows(pane));

    // The same gates now speak of signing in: without an account, unlocking is not the next step.
    logOut();
    for (MacSettingsTab tab : gatedTabs) {
        open(tab);
        NeedsUnlockedVault* loggedOut = gate(tab);
        ASSERT_TRUE(loggedOut);
        EXPECT_EQ(loggedOut->emptyState()->titleText()->text(), "Sign In First");
        EXPECT_EQ(loggedOut->emptyState()->systemImage(), "person.crop.circle");
        EXPECT_EQ(loggedOut->emptyState()->messageText()->text(),
                  "These settings belong to an account. Sign in from the main window.");
    }
}

TEST_F(SettingsWindow_, OpenQuiventraBringsTheMainWindowForward) {
    open(MacSettingsTab::devices);
    GlassButton* openButton = nullptr;
    for (GlassButton* button : gate(MacSettingsTab::devices)->findChildren<GlassButton*>())
        if (button->text() == "Open Quiventra")
            openButton = button;
    ASSERT_TRUE(openButton);
    EXPECT_EQ(openButton->kind(), GlassButton::Kind::primary);
    openButton->click();
    EXPECT_EQ(mainWindowOpened, 1);
}

TEST_F(SettingsWindow_, GatedContentIsMadeAnewEachTimeItReappears) {
    unlockApp();
    QPointer<DevicesView> first = open<UnlockedVaultGate>(MacSettingsTab::devices)->findChild<DevicesView*>();
    ASSERT_TRUE(first);
    open(MacSettingsTab::general);
    // deleteLater only posts an event, and no event loop runs here to deliver it. Without this
    // call the old view would still exist and the QPointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    QPointer<DevicesView> second =
        open<UnlockedVaultGate>(MacSettingsTab::devices)->findChild<DevicesView*>();
    EXPECT_TRUE(shows(second));
    // The tab stays selected this time, so the lock and unlock alone must replace the view.
    vault().lock();
    unlockApp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    EXPECT_TRUE(shows(view->tabContent(MacSettingsTab::devices)->findChild<DevicesView*>()));
}

TEST_F(SettingsWindow_, SwitchingSecurityPanesDropsThePaneLeftButKeepsTheChoiceAcrossALock) {
    unlockApp();
    auto* security = open<SecuritySettingsTab>(MacSettingsTab::security);
    ASSERT_TRUE(security->chooser());
    EXPECT_EQ(security->chooser()->maximumWidth(), 300);
    QStringList titles;
    for (const GlassSegmented::Option& option : security->chooser()->options())
        titles << option.title;
    EXPECT_EQ(titles, QStringList({"Two-Factor", "Master Password"}));

    // Emitting the chooser's signal stands in for a click on a segment. The tab answers within the
    // call, so the new pane can be looked up on the next line.
    emit security->chooser()->selected(int(SecuritySettingsTab::Pane::password));
    QPointer<ChangePasswordView> typedInto = security->findChild<ChangePasswordView*>();
    ASSERT_TRUE(shows(typedInto));
    emit security->chooser()->selected(int(SecuritySettingsTab::Pane::twoFactor));
    emit security->chooser()->selected(int(SecuritySettingsTab::Pane::password));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Coming back to Master Password gives a new view, so nothing typed into the earlier one
    // survives the switch.
    EXPECT_FALSE(typedInto);
    EXPECT_TRUE(shows(security->paneView()));

    vault().lock();
    unlockApp();
    // The choice belongs to the tab, which outlives the lock, while the pane is made again to
    // match it.
    EXPECT_EQ(security->pane(), SecuritySettingsTab::Pane::password);
    EXPECT_TRUE(qobject_cast<ChangePasswordView*>(security->paneView()));
    EXPECT_EQ(security->chooser()->selection().toInt(), int(SecuritySettingsTab::Pane::password));
}

TEST_F(SettingsWindow_, DrawsTheAppsToastsOverItsContent) {
    app->toasts().show(QStringLiteral("Master password changed"), QStringLiteral("checkmark.circle.fill"));
    ASSERT_TRUE(view->toastOverlay()->toast());
    EXPECT_EQ(view->toastOverlay()->toast()->text, "Master password changed");
    EXPECT_TRUE(view->toastOverlay()->currentCapsule());
}

// A view that keeps something the user has not confirmed yet.
class Unconfirmed : public QWidget, public LeaveGuard {
public:
    using QWidget::QWidget;
    bool agreed = false;
    std::function<void()> pendingLeave;
    // Returning true lets the caller go on at once. Returning false holds it, and the kept
    // callback is then the way to finish leaving. The second callback, for a user who stays, is
    // not used here.
    bool mayLeave(std::function<void()> leave, std::function<void()>) override {
        if (agreed)
            return true;
        pendingLeave = std::move(leave);
        return false;
    }
    // The flag is set before the callback runs, so a close that asks mayLeave again is let through
    // instead of being held once more. Call it only after a refused attempt, since an empty
    // std::function throws when called.
    void agree() {
        agreed = true;
        pendingLeave();
    }
};

TEST_F(SettingsWindow_, ContentThatAsksFirstHoldsTheTabAndTheWindowUntilTheUserAgrees) {
    unlockApp();
    QPointer<Unconfirmed> codes;
    // The window makes the gate and the gate makes the guarded content, so the question has to
    // travel from the inner widget through the gate up to the window.
    SettingsWindow settings([&](QWidget* parent) {
        return new UnlockedVaultGate(
            *app, [] {},
            [&codes](QWidget* host) {
                codes = new Unconfirmed(host);
                return codes.data();
            },
            parent);
    });
    settings.present();
    ASSERT_TRUE(codes);

    // close() returns false when the widget refuses the close event, and the window stays up until
    // agree() runs the kept callback.
    EXPECT_FALSE(settings.close());
    EXPECT_TRUE(settings.isVisible());
    codes->agree();
    EXPECT_FALSE(settings.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(codes); // closed for good: what it held is gone
}

// The keys a user tries: Ctrl+W and Escape close the window, asking first where the content holds
// something.
TEST_F(SettingsWindow_, CtrlWAndEscapeCloseIt) {
    QPointer<Unconfirmed> codes;
    SettingsWindow settings([&](QWidget* parent) {
        codes = new Unconfirmed(parent);
        codes->setMinimumSize(300, 200);
        // Content that agrees from the start lets both keys close the window without a question.
        codes->agreed = true;
        return codes.data();
    });
    const auto present = [&] {
        settings.present();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    };
    for (const QKeyCombination key :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        present();
        QTest::keyClick(&settings, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(settings.isVisible()) << QKeySequence(key).toString().toStdString();
    }

    // Opening the window again runs the factory, so codes now points at new content, and the
    // refusal must be set after this call.
    present();
    codes->agreed = false;
    QTest::keyClick(&settings, Qt::Key_Escape);
    EXPECT_TRUE(settings.isVisible()); // the content asks first
    ASSERT_TRUE(codes->pendingLeave);
    codes->agree();
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(SettingsWindow_, MakesItsContentWhenItShowsAndDiscardsItWithItsSheetsWhenClosed) {
    int made = 0;
    SettingsWindow settings([&](QWidget* parent) {
        ++made;
        auto* content = new QWidget(parent);
        content->setMinimumSize(300, 200);
        return content;
    });
    // Constructing the window must not build the content; the first showing does.
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(settings.content());
    settings.present();
    EXPECT_EQ(made, 1);
    QPointer<QWidget> first = settings.content();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // The window took its size from the content it shows.
    EXPECT_GE(settings.width(), 300);
    EXPECT_GE(settings.height(), 200);
    // The sheet is a child of the content, so it has to go with it. Reading it after close() still
    // works because the deletion is only posted until the events are sent below.
    auto* sheet = new QDialog(first);
    sheet->open();
    settings.close();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(settings.content());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    // A plain show() makes new content too, not only present().
    settings.show();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(settings.content()->isVisible());
}

TEST_F(SettingsWindow_, Renders) {
    open(MacSettingsTab::security);
    shoot(*window, "gate-locked");
    logOut();
    shoot(*window, "gate-signin");
}

} // namespace
} // namespace quiventra::test
