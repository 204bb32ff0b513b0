/*
 * Checks the account tab of the settings window: which buttons and rows each vault state allows,
 * the text of the last sync, logging out, and deleting the account. The fixture opens the tab on a
 * vault that is signed in but locked, and the tests move it on by unlocking, locking or logging
 * out. Confirmations are answered through `question` and `answer`, and requests are counted at the
 * test server. Work that ends later is awaited with `eventually` or `settle`, while checks on the
 * state during such work come before the wait.
 */
#include "tests/engine/HeldReplies.h"
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/GlassFormRow.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/screens/SheetSlot.h"
#include "App/screens/settings/AboutSection.h"
#include "App/screens/settings/AccountSettingsTab.h"
#include "App/screens/settings/AccountSummarySection.h"
#include "App/screens/settings/DeleteAccountSheet.h"
#include "App/screens/settings/DeleteAccountView.h"
#include "QuiventraKit/security/InfoDictionary.h"

#include <QSignalSpy>
#include <QThreadPool>

namespace quiventra::test {
namespace {

class AccountTab : public SettingsWindowTest {
protected:
    AccountSettingsTab* tab = nullptr;

    void SetUp() override {
        // Has to stand before the base SetUp, so that the flag is already in place while the
        // fixture is set up.
        engineOnTestClock = true; // "Last synced" counts on the test's clock
        SettingsWindowTest::SetUp();
        tab = open<AccountSettingsTab>(MacSettingsTab::account);
    }

    // Groups the three buttons so that one comparison covers a whole vault state; {false, true,
    // false} means that only logging out is possible.
    struct Buttons {
        bool lock, logout, deleteAccount;
        bool operator==(const Buttons&) const = default;
    };
    Buttons enabled() const {
        return {tab->lockButton()->isEnabled(), tab->logoutButton()->isEnabled(),
                tab->deleteButton()->isEnabled()};
    }

    // The shown rows' titles and values, in order.
    QStringList rows(const QWidget& in) const {
        // Rows without a title are left out, and a title without a value label ends in ": ". The
        // last sync is such a row: its text sits in a label of its own, so the summary lists it as
        // "Last synced: ".
        QStringList shown;
        for (GlassFormRow* row : in.findChildren<GlassFormRow*>())
            if (shows(row) && !row->title().isEmpty())
                shown << row->title() + ": " + (row->valueLabel() ? row->valueLabel()->text() : "");
        return shown;
    }

    AccountSummarySection* summary() const { return tab->findChild<AccountSummarySection*>(); }

    // Gives null if the click opened no sheet. The view belongs to that one sheet, so each opening
    // needs a new call.
    DeleteAccountView* openDeletion() {
        tab->deleteButton()->click();
        return tab->deleteSheet() ? tab->deleteSheet()->findChild<DeleteAccountView*>() : nullptr;
    }

    // Counts all deletion requests the server has received since the test began, so a later check
    // includes the earlier attempts.
    int deletionRequests() const { return int(requestsTo(server, "POST", "/api/v1/accounts/delete").size()); }
};

TEST_F(AccountTab, ButtonsAndFooterFollowTheVaultState) {
    const QString footer = "Unlock the vault to sync or delete the account.";
    // The vault starts signed in but locked: there is nothing left to lock, logging out works, and
    // deletion has to wait for the unlock.
    EXPECT_EQ(enabled(), (Buttons{false, true, false}));
    EXPECT_TRUE(shows(tab->actionsFooter()));
    EXPECT_EQ(tab->actionsFooter()->text(), footer);
    EXPECT_FALSE(named(*tab, "settings.sync")->isEnabled());

    unlockApp();
    EXPECT_EQ(enabled(), (Buttons{true, true, true}));
    EXPECT_FALSE(shows(tab->actionsFooter()));
    EXPECT_TRUE(named(*tab, "settings.sync")->isEnabled());

    tab->lockButton()->click();
    EXPECT_EQ(vault().state(), VaultClient::State::locked);
    EXPECT_EQ(enabled(), (Buttons{false, true, false}));

    logOut();
    EXPECT_FALSE(shows(tab->lockButton()));
    EXPECT_FALSE(shows(tab->logoutButton()));
    EXPECT_FALSE(shows(summary()));
    // After the log-out the summary with its email and sync rows is hidden, but the server and the
    // facts about the program stay listed.
    EXPECT_EQ(
        rows(*tab),
        QStringList({"Server: " + url.toString(), "Version: " + AboutSection::version(InfoDictionary::main()),
                     "Encryption: XChaCha20-Poly1305", "Key derivation: Argon2id · 64 MiB"}));
    bool notSignedIn = false;
    // Text and symbol must belong to the same shown label; two labels with one half each do not
    // count.
    for (GlassSymbolLabel* label : tab->findChildren<GlassSymbolLabel*>())
        notSignedIn = notSignedIn || (shows(label) && label->text() == "Not signed in" &&
                                      label->systemImage() == "person.crop.circle.badge.questionmark");
    EXPECT_TRUE(notSignedIn);
}

TEST_F(AccountTab, TheSummaryTellsWhoWhereAndWhenAndRedrawsEveryThirtySeconds) {
    EXPECT_EQ(rows(*summary()),
              QStringList({"Email: " + email, "Server: " + url.toString(), "Last synced: "}));
    auto* lastSynced = named<GlassLabel>(*summary(), "settings.lastSynced");
    ASSERT_TRUE(lastSynced);
    EXPECT_EQ(lastSynced->text(), "Never");

    unlockApp();
    ASSERT_TRUE(vault().lastSyncAt());
    EXPECT_EQ(summary()->lastSyncedText(), "just now");
    named<GlassButton>(*tab, "settings.sync")->click();
    // Checked before settle(), which lets the sync finish; afterwards the button would be enabled
    // again and the text back.
    EXPECT_FALSE(named(*tab, "settings.sync")->isEnabled()); // while it runs
    EXPECT_TRUE(summary()->lastSyncedText().isEmpty());      // the spinner shows
    settle();
    EXPECT_EQ(toastText(), "Up to date");

    // The text ages without any change of the engine.
    advance(100); // short of the quiet sync the model's tick starts after 120 s
    // The clock is 100 s on, but the label is redrawn by a timer: after 29 s it still reads "just
    // now", and the 30th second brings the text with "minute".
    timers.advance(std::chrono::seconds(29));
    const QString beforeRedraw = summary()->lastSyncedText();
    EXPECT_EQ(beforeRedraw, "just now");
    timers.advance(std::chrono::seconds(1));
    settle();
    EXPECT_NE(summary()->lastSyncedText(), beforeRedraw);
    EXPECT_TRUE(summary()->lastSyncedText().contains("minute")) << summary()->lastSyncedText().toStdString();
}

TEST_F(AccountTab, LoggingOutAsksFirstAndForgetsBiometricUnlock) {
    unlockApp();
    // The call returns an error or nothing, so false here means that biometric unlock was switched
    // on.
    ASSERT_FALSE(app->setBiometricUnlock(true));
    app->settings().setBiometricOfferDeclined(true);

    tab->logoutButton()->click();
    answer(question(*tab, "logoutConfirmation"), "Cancel");
    EXPECT_EQ(vault().state(), VaultClient::State::unlocked);

    vault().lock(); // the confirmation is offered while locked too
    tab->logoutButton()->click();
    answer(question(*tab, "logoutConfirmation"), "Log Out");
    EXPECT_EQ(vault().state(), VaultClient::State::loggedOut);
    // Waited for, as the setting may be reset only after the vault already reports the log-out.
    EXPECT_TRUE(eventually([&] { return !app->settings().biometricUnlock(); }));
    // The declined offer is forgotten as well, so the next sign-in does not inherit that answer.
    EXPECT_FALSE(app->settings().biometricOfferDeclined());
    EXPECT_FALSE(defaults.value("biometricUnlock").toBool());
    EXPECT_FALSE(shows(tab->logoutButton()));
}

TEST_F(AccountTab, ASheetClosesOnceTheVaultLeavesTheStatesItsLifetimeAllows) {
    unlockApp();
    // Without a second argument the slot keeps its sheet only while the vault is unlocked; the
    // other one lets it stay through a lock until the sign-in ends.
    SheetSlot<QDialog> whileUnlocked(vault()), whileSignedIn(vault(), SheetLifetime::whileSignedIn);
    int closed = 0;
    whileUnlocked.present(new QDialog(tab), [&] { ++closed; });
    whileSignedIn.present(new QDialog(tab), [&] { ++closed; });

    // Locking closes the first sheet alone and the log-out the second, so `closed` goes from 1 to
    // 2. The callback runs although nobody closed the dialogs by hand.
    vault().lock();
    EXPECT_FALSE(whileUnlocked.get());
    ASSERT_TRUE(whileSignedIn.get());
    EXPECT_TRUE(whileSignedIn.get()->isVisible());
    EXPECT_EQ(closed, 1);
    logOut();
    EXPECT_FALSE(whileSignedIn.get());
    EXPECT_EQ(closed, 2);
}

TEST_F(AccountTab, TheLogOutQuestionClosesOnceAlthoughItsActionEndsTheSignIn) {
    tab->logoutButton()->click();
    AlertDialog* box = question(*tab, "logoutConfirmation");
    ASSERT_TRUE(box);
    // Set up before the answer, as both the chosen button and the ended sign-in could close the
    // box, and each closing would be counted.
    QSignalSpy finished(box, &QDialog::finished);
    answer(box, "Log Out");
    EXPECT_EQ(vault().state(), VaultClient::State::loggedOut);
    EXPECT_EQ(finished.count(), 1); // the log-out does not close it a second time, nor log out again
}

TEST_F(AccountTab, TheDeletionSheetNeverOutlivesTheUnlockedVault) {
    unlockApp();
    DeleteAccountView* deletion = openDeletion();
    ASSERT_TRUE(deletion);
    EXPECT_EQ(tab->deleteSheet()->size(), QSize(460, 380));
    type(named<GlassField>(*deletion, "delete.password"), keys.password);

    vault().lock(); // as the idle limit does
    // The sheet may still exist here, hidden and waiting for its deletion, so both outcomes are
    // accepted.
    EXPECT_FALSE(tab->deleteSheet() && tab->deleteSheet()->isVisible());
    // Carries out the waiting deletions now, so the next check can demand that the sheet is gone
    // and not merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tab->deleteSheet()); // the typed password went with it
    // Unlocking again must not bring the closed sheet back.
    unlockApp();
    EXPECT_FALSE(tab->deleteSheet());

    // Escape closes it like its "Cancel".
    ASSERT_TRUE(openDeletion());
    QTest::keyClick(tab->deleteSheet(), Qt::Key_Escape);
    EXPECT_FALSE(tab->deleteSheet() && tab->deleteSheet()->isVisible());
}

TEST_F(AccountTab, DeletionNeedsAPasswordAndTheDialogAndSendsOnlyARightOne) {
    unlockApp();
    DeleteAccountView* deletion = openDeletion();
    ASSERT_TRUE(deletion);
    auto* password = named<GlassField>(*deletion, "delete.password");
    auto* submit = named<GlassButton>(*deletion, "delete.submit");
    ASSERT_TRUE(password && submit);
    EXPECT_FALSE(submit->isEnabled());
    // A single blank already counts as a password, as blanks can be part of one; only the empty
    // field keeps the button off.
    type(password, " ");
    EXPECT_TRUE(submit->isEnabled()); // not trimmed

    // The button only asks; "Cancel" leaves everything as it was.
    type(password, "wrong password");
    submit->click();
    AlertDialog* confirm = question(*deletion, "deleteConfirmation");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Delete your Quiventra account?");
    EXPECT_EQ(confirm->message(), "All items and folders on the server will be gone for good.");
    answer(confirm, "Cancel");
    EXPECT_EQ(password->text(), "wrong password");
    EXPECT_EQ(deletionRequests(), 0);

    // A wrong password fails on this computer, before any request.
    submit->click();
    answer(question(*deletion, "deleteConfirmation"), "Delete Everything");
    // The button is off while the attempt runs, so its return marks the end of the attempt and the
    // error can be read.
    EXPECT_TRUE(eventually([&] { return submit->isEnabled(); }));
    auto* error = named<GlassSymbolLabel>(*deletion, "delete.error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "That master password is not correct.");
    EXPECT_EQ(password->text(), "wrong password");
    EXPECT_EQ(deletionRequests(), 0);

    // A second attempt drops the error at once; the right password deletes everything.
    type(password, keys.password);
    submit->click();
    answer(question(*deletion, "deleteConfirmation"), "Delete Everything");
    // Checked without waiting: the old error has to go when the new attempt starts, not when it
    // ends.
    EXPECT_FALSE(named(*deletion, "delete.error"));
    EXPECT_TRUE(eventually([&] { return vault().state() == VaultClient::State::loggedOut; }));
    // Exactly one request after three submits: the cancelled one and the one with the wrong
    // password sent nothing.
    EXPECT_EQ(deletionRequests(), 1);
    EXPECT_TRUE(eventually([&] { return !tab->deleteSheet(); }));
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(shows(tab->lockButton()));
}

TEST_F(AccountTab, ADeletionOutlivesItsClosedSheet) {
    unlockApp();
    DeleteAccountView* deletion = openDeletion();
    type(named<GlassField>(*deletion, "delete.password"), keys.password);
    named<GlassButton>(*deletion, "delete.submit")->click();
    answer(question(*deletion, "deleteConfirmation"), "Delete Everything");
    // Closes the sheet right after the confirmation, so the deletion must not depend on the view.
    // `deletion` is not used after this line.
    tab->deleteSheet()->reject();
    EXPECT_TRUE(eventually([&] { return vault().state() == VaultClient::State::loggedOut; }));
    EXPECT_EQ(deletionRequests(), 1);
}

// The server's answer to a deletion comes only after the vault locked, its account was logged out
// and another signed in: that account keeps its biometric unlock.
class LateAccountDeletion : public AccountTab {
protected:
    std::shared_ptr<HeldReplies> held = std::make_shared<HeldReplies>();

    // The constructor runs before SetUp, so the session that can hold replies is in place before
    // the fixture is set up.
    LateAccountDeletion() { network = std::make_shared<NetworkSession>(held); }
    void TearDown() override {
        // If a test stops before release(), a reply is still being held; it is let go before the
        // base takes down the rest.
        held->close();
        AccountTab::TearDown();
    }
};

TEST_F(LateAccountDeletion, LeavesTheBiometricUnlockOfTheAccountSignedInSince) {
    const QString bob = QStringLiteral("bob@example.com");
    registerAccount(bob);
    unlockApp();
    // Has to come before the submit, or the answer could pass before anything holds it.
    held->holdNext("/api/v1/accounts/delete");
    DeleteAccountView* deletion = openDeletion();
    type(named<GlassField>(*deletion, "delete.password"), keys.password);
    named<GlassButton>(*deletion, "delete.submit")->click();
    answer(question(*deletion, "deleteConfirmation"), "Delete Everything");
    // Waits until the reply is really held. Locking earlier could stop the deletion before its
    // request, and the late answer would not be tested.
    ASSERT_TRUE(eventually([&] { return held->isHolding(); }));

    vault().lock();
    logOut();
    // The second account uses the same password as the first, so only the account itself differs
    // when the late answer arrives.
    awaitTask(vault().login(bob, keys.password));
    ASSERT_EQ(app->setBiometricUnlock(true), std::nullopt);
    held->release();
    // Both waits are needed before the checks: without them these would pass simply because the
    // old answer had not arrived yet.
    QThreadPool::globalInstance()->waitForDone(); // the answer is on its way to the deletion
    awaitTask(vault().sync());                    // which has taken it by the time this ends

    EXPECT_EQ(vault().state(), VaultClient::State::unlocked);
    EXPECT_TRUE(app->settings().biometricUnlock());
    EXPECT_TRUE(vault().isBiometricUnlockEnabled());
}

TEST_F(AccountTab, Renders) {
    unlockApp();
    shoot(*window, "account-unlocked");
    DeleteAccountView* deletion = openDeletion();
    type(named<GlassField>(*deletion, "delete.password"), "wrong password");
    named<GlassButton>(*deletion, "delete.submit")->click();
    answer(question(*deletion, "deleteConfirmation"), "Delete Everything");
    // The error appears only when the attempt has failed, so the picture has to wait for it.
    ASSERT_TRUE(eventually([&] { return named(*deletion, "delete.error"); }));
    shoot(*tab->deleteSheet(), "delete-account");
    // Closed before the lock, so the last picture shows the window in its locked state without the
    // sheet.
    tab->deleteSheet()->reject();
    vault().lock();
    shoot(*window, "account-locked");
}

} // namespace
} // namespace quiventra::test
