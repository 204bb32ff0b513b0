/*
 * Opens the general settings tab on a signed-in but locked vault and drives it through its
 * widgets: the auto-lock picker, the biometric switch, the server address field and the log-out
 * question. After a click or keystroke the tests compare what the tab shows with what the
 * settings, the vault and the key store hold. Several tests change the vault's state midway, since
 * what may be edited depends on it being locked, unlocked or logged out. Answers about biometric
 * availability arrive later, so checks that depend on them wait with eventually() before they look
 * at the row.
 */
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/GlassFormRow.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassText.h"
#include "App/design/GlassToggle.h"
#include "App/screens/settings/GeneralSettingsTab.h"
#include "App/screens/settings/SecuritySettingsSection.h"
#include "App/screens/settings/ServerSettingsModel.h"
#include "App/screens/settings/ServerSettingsSection.h"

#include <QMenu>

namespace quiventra::test {
namespace {

class GeneralTab : public SettingsWindowTest {
protected:
    GeneralSettingsTab* tab = nullptr;

    void SetUp() override {
        SettingsWindowTest::SetUp();
        tab = open<GeneralSettingsTab>(MacSettingsTab::general);
    }

    SecuritySettingsSection& security() const { return *tab->securitySection(); }

    // Triggers the menu's own action, so a test takes the path of a user's choice instead of
    // setting the policy directly. The ASSERT leaves only this helper, not the calling test. A
    // title that is not in the menu is recorded as a failure, so a reworded choice cannot pass
    // unnoticed.
    void chooseAutoLock(const QString& title) {
        GlassPicker* picker = named<GlassPicker>(*tab, "settings.autoLock");
        ASSERT_TRUE(picker);
        for (QAction* action : picker->menu()->actions())
            if (action->text() == title) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no choice " << title.toStdString();
    }

    // The key store is asked again when the user comes back to the window; its answer comes a
    // little later.
    void comeBack(BiometricAvailability availability) {
        // The new availability has to be in place before the event, because the event is what
        // makes the section ask again. The answer is not there yet on return, so callers wait for
        // the row to change.
        biometrics->setSimulatedAvailability(availability);
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&security(), &activation);
    }

    // The biometric row on screen: its title and, for a labelled row, its value.
    std::pair<QString, QString> biometricRow() const {
        // Any shown row of the section other than Auto-Lock counts as the biometric one. A row
        // without a value label, such as the one with the switch, gives an empty second string,
        // and no row at all gives two empty strings.
        for (GlassFormRow* row : security().findChildren<GlassFormRow*>())
            if (shows(row) && row->title() != "Auto-Lock")
                return {row->title(), row->valueLabel() ? row->valueLabel()->text() : QString()};
        return {};
    }
};

TEST_F(GeneralTab, AutoLockOffersEveryPolicyInEveryStateAndStoresTheChoice) {
    GlassPicker* picker = named<GlassPicker>(*tab, "settings.autoLock");
    ASSERT_TRUE(picker);
    QStringList titles;
    for (const GlassPicker::Option& option : picker->options())
        titles << option.title;
    // Comparing whole lists pins the order and the absence of further choices, not just the
    // presence of these six.
    EXPECT_EQ(titles, QStringList({"After 1 minute", "After 5 minutes", "After 15 minutes", "After 1 hour",
                                   "When the app closes", "Never"}));
    EXPECT_TRUE(picker->isEnabled()); // locked

    // One choice is checked in three places: the typed setting, the raw string kept in the
    // defaults and the title the picker shows.
    chooseAutoLock("Never");
    EXPECT_EQ(app->settings().autoLock(), AutoLockPolicy::never);
    EXPECT_EQ(defaults.value("autoLock").toString(), "never");
    EXPECT_EQ(picker->selectedTitle(), "Never");

    // The same picker must keep working with nobody signed in, since the policy belongs to the
    // app's settings and not to an account.
    logOut();
    chooseAutoLock("After 15 minutes");
    EXPECT_EQ(defaults.value("autoLock").toString(),
              AutoLockPolicy(AutoLockPolicy::fifteenMinutes).rawValue());
}

TEST_F(GeneralTab, ChoosingAShortLimitAfterALongIdleTimeCountsFromTheChoice) {
    unlockApp();
    chooseAutoLock("Never");
    // Two hours pass under Never, so the idle time is 7200 seconds when the one-minute limit is
    // chosen. Measured from the last activity, that would exceed 60 seconds at once and the next
    // tick would lock the vault. The tick right after the choice must therefore leave it unlocked.
    advance(2 * 3600);
    quiventra::test::awaitTask(app->tick());
    ASSERT_EQ(vault().state(), VaultClient::State::unlocked);

    chooseAutoLock("After 1 minute");
    quiventra::test::awaitTask(app->tick());
    EXPECT_EQ(vault().state(), VaultClient::State::unlocked);
    // Exactly 60 seconds after the choice is enough: reaching the limit locks, it need not be
    // exceeded. The state is read after a tick because the tick applies the limit.
    advance(60);
    quiventra::test::awaitTask(app->tick());
    EXPECT_EQ(vault().state(), VaultClient::State::locked);
}

TEST_F(GeneralTab, TheBiometricSwitchShowsWhatTheEngineHoldsAndChangesOnlyWhileUnlocked) {
    // The switch exists only once the key store has answered, so the test waits before taking the
    // pointer it uses to the end.
    ASSERT_TRUE(eventually([&] { return named<GlassToggle>(security(), "settings.biometrics"); }));
    GlassToggle* toggle = named<GlassToggle>(security(), "settings.biometrics");
    EXPECT_EQ(biometricRow().first, "Unlock with system authentication");
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());

    unlockApp();
    // An assertion, because a click on a disabled switch does nothing and the checks below would
    // then fail for a misleading reason.
    ASSERT_TRUE(toggle->isEnabled());
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(vault().isBiometricUnlockEnabled());
    EXPECT_TRUE(app->settings().biometricUnlock());
    EXPECT_FALSE(security().biometricError());

    // A key removed behind the section's back: the switch follows the engine at the next look.
    vault().disableBiometricUnlock();
    EXPECT_FALSE(toggle->isChecked());
    // From off, the first click turns biometric unlock on again and the second turns it off. The
    // setting and the stored key must both be gone afterwards, not only the tick on the switch.
    toggle->click();
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(biometrics->hasKey(account.id));
}

// A switch turned on that the store refuses springs back and shows the error's own text in the
// danger colour above the explanation, until a later change succeeds.
TEST_F(GeneralTab, TurningTheSwitchOnThatFailsShowsTheErrorsText) {
    unlockApp();
    ASSERT_TRUE(eventually([&] { return named<GlassToggle>(security(), "settings.biometrics"); }));
    GlassToggle* toggle = named<GlassToggle>(security(), "settings.biometrics");
    // The label is in the widget tree while hidden, so it is fetched once by name and shows()
    // tells its state from then on.
    const GlassText* error = security().findChild<GlassText*>("settings.biometricError");
    ASSERT_TRUE(error);
    EXPECT_FALSE(shows(error));

    // The section is deliberately not told of the change through comeBack(). It would otherwise
    // replace the switch with a row saying "Not available", and there would be nothing to click to
    // reach the refusal.
    biometrics->setSimulatedAvailability(BiometricAvailability::unavailable()); // the store refuses now
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_TRUE(shows(error));
    EXPECT_EQ(error->text(), "Biometric unlock is not available on this device right now.");

    biometrics->setSimulatedAvailability(BiometricAvailability::available(BiometricKind::touchID));
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(shows(error));
}

TEST_F(GeneralTab, WithoutHardwareOrEnrolmentTheRowSaysSoUntilTheUserComesBack) {
    const QString explanation = "With system authentication on, the key that opens your vault key is held by "
                                "a system helper on this device and used only after a successful system "
                                "authentication check. It is never synced. Copied secrets are cleared from "
                                "the clipboard after 30 seconds.";
    const QString unavailable =
        "The helper quiventra-enclave is not installed, or the system bus or Polkit is missing.";
    // The explanation shows without waiting for the key store's answer, unlike the switch looked
    // for next.
    EXPECT_TRUE(showsText(security(), explanation));
    ASSERT_TRUE(eventually([&] { return named(security(), "settings.biometrics"); }));
    EXPECT_FALSE(showsText(security(), unavailable));

    using Row = std::pair<QString, QString>;
    comeBack(BiometricAvailability::unavailable());
    EXPECT_TRUE(eventually([&] { return biometricRow() == Row("Biometric unlock", "Not available"); }));
    EXPECT_FALSE(named(security(), "settings.biometrics"));
    EXPECT_TRUE(showsText(security(), unavailable));

    // Missing enrolment keeps the title of the working switch and changes only the value, and the
    // text about the missing helper must go again.
    comeBack(BiometricAvailability::notEnrolled(BiometricKind::touchID));
    EXPECT_TRUE(
        eventually([&] { return biometricRow() == Row("Unlock with system authentication", "Not set up"); }));
    EXPECT_FALSE(showsText(security(), unavailable));

    comeBack(BiometricAvailability::available(BiometricKind::touchID));
    EXPECT_TRUE(eventually([&] { return named(security(), "settings.biometrics"); }));
}

// One address typed into the server field and what saving it must leave behind.
struct AddressCase {
    const char* typed;
    const char* message;
    const char* fieldAfter; // what the field shows after the save
    const char* stored;     // the stored address; empty: unchanged
};

TEST_F(GeneralTab, SavesServerAddressesOnlyWhileLoggedOut) {
    // Signed in, even with the vault locked, the tab offers only the way out; the field and its
    // button appear after logging out.
    EXPECT_FALSE(named(*tab, "server.field"));
    EXPECT_TRUE(named(*tab, "server.logout"));
    logOut();
    GlassField* field = named<GlassField>(*tab, "server.field");
    GlassButton* save = named<GlassButton>(*tab, "server.save");
    ASSERT_TRUE(field && save);
    EXPECT_EQ(field->text(), url.toString());
    EXPECT_EQ(field->placeholderText(), VaultClient::defaultServerURL().toString());
    const QUrl before = app->settings().serverURL();

    const char* httpRefused = "Plain http is accepted only for a server on this device (localhost). Use an "
                              "https address for this server.";
    const AddressCase cases[] = {
        {"vault.example.org/", "Saved.", "https://vault.example.org", "https://vault.example.org"},
        {"localhost:8443", "Saved.", "http://localhost:8443", "http://localhost:8443"},
        {"http://192.168.1.5", httpRefused, "http://192.168.1.5", ""},
        {"ftp://vault.example.org", "The server address is not valid.", "ftp://vault.example.org", ""},
    };
    for (const AddressCase& each : cases) {
        SCOPED_TRACE(each.typed);
        const QUrl storedBefore = app->settings().serverURL();
        type(field, QString::fromUtf8(each.typed));
        save->click();
        EXPECT_EQ(named<GlassText>(*tab, "server.message")->text(), QString::fromUtf8(each.message));
        EXPECT_EQ(field->text(), QString::fromUtf8(each.fieldAfter));
        // Dereferencing reads the first character, which is the terminating zero for an empty
        // string, so an empty entry selects the address held before the save.
        const QUrl expected = *each.stored ? QUrl(QString::fromUtf8(each.stored)) : storedBefore;
        EXPECT_EQ(app->settings().serverURL(), expected);
        EXPECT_EQ(vault().serverURL(), expected);
    }
    EXPECT_NE(app->settings().serverURL(), before);

    // A blank field disables the button, yet Return still saves and says why.
    type(field, "  \t");
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(named<GlassText>(*tab, "server.message")->text(), "The server address is not valid.");
}

TEST_F(GeneralTab, LoggingOutToChangeServerAsksThenShowsTheFieldAndSignInGates) {
    unlockApp();
    EXPECT_TRUE(
        showsText(*tab, "To use a different server, log out first. Your vault stays on the current server."));
    // Starts false so that a missing Account row fails as well as one with the wrong address.
    // Hidden rows are found too, hence the shows() check.
    bool accountShown = false;
    for (GlassFormRow* row : tab->findChildren<GlassFormRow*>())
        if (shows(row) && row->title() == "Account")
            accountShown = row->valueLabel()->text() == email;
    EXPECT_TRUE(accountShown);

    named<GlassButton>(*tab, "server.logout")->click();
    AlertDialog* confirmation = question(*tab, "logoutConfirmation");
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->title(), "Log out of Quiventra on this computer?");
    EXPECT_EQ(
        confirmation->message(),
        "The encrypted copy of your vault on this computer is removed. Your vault stays on the server.");
    // Cancel must leave the vault not just signed in but still unlocked.
    answer(confirmation, "Cancel");
    EXPECT_EQ(vault().state(), VaultClient::State::unlocked);

    named<GlassButton>(*tab, "server.logout")->click();
    // The question is looked up again because the second click asks anew; the first dialog has
    // already been answered.
    answer(question(*tab, "logoutConfirmation"), "Log Out");
    EXPECT_EQ(vault().state(), VaultClient::State::loggedOut);
    ASSERT_TRUE(named<GlassField>(*tab, "server.field"));
    // Logging out keeps the server address, so the field starts from the one in use.
    EXPECT_EQ(named<GlassField>(*tab, "server.field")->text(), vault().serverURL().toString());
    open(MacSettingsTab::devices);
    ASSERT_TRUE(gate(MacSettingsTab::devices));
    EXPECT_EQ(gate(MacSettingsTab::devices)->emptyState()->titleText()->text(), "Sign In First");
}

TEST_F(GeneralTab, Renders) {
    unlockApp();
    shoot(*window, "general-signedin");
    logOut();
    GlassField* field = named<GlassField>(*tab, "server.field");
    type(field, "http://192.168.1.5");
    QTest::keyClick(field, Qt::Key_Return);
    shoot(*window, "general-loggedout");
    comeBack(BiometricAvailability::unavailable());
    // The picture must wait for the late answer, or it would still show the switch.
    ASSERT_TRUE(eventually([&] { return !named(security(), "settings.biometrics"); }));
    shoot(*window, "general-unavailable");
}

} // namespace
} // namespace quiventra::test
