/*
 * Checks the rules behind the app's alerts, banner, vault deletion texts and name sheets. The text
 * functions are called directly with edge values. The rest runs on the app fixture, where a sheet
 * hands its name to a save function and the outcome is read back from the vault, the sheet's
 * signals or a second engine. Engine calls end later than the call that starts them, so tests wait
 * for a state before checking results.
 */
#include "AppModelFixture.h"

#include "App/model/AppAlerts.h"
#include "App/model/NameSheetModel.h"
#include "App/model/TextTrim.h"
#include "App/model/VaultDeletion.h"
#include "App/model/VaultStatusBannerText.h"

#include <QSignalSpy>

using namespace quiventra;
using namespace quiventra::test;
using Kind = AppAlerts::Kind;

namespace {

using Alerts = AppModelTest;
using Deletion = AppModelTest;

// Starts each of its tests on an unlocked vault. The override replaces the base SetUp, so that one
// is called by hand, and before the unlock.
class NameSheets : public AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
    }

    // Saves the name and lets the engine call end.
    void save(NameSheetModel& sheet, const QString& name) {
        // A blank name never makes the sheet busy, so the wait below would pass at once without
        // anything saved.
        sheet.setName(name);
        sheet.save();
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(eventually([&] { return !sheet.busy(); }));
    }
};

// Begins with a space because it follows directly on the sentence about the item count.
const QString tail =
    " This happens on every device, cannot be undone, and ends any AI agent's access to this vault.";

} // namespace

TEST(AppAlertTexts, TheRecoveryMessageCountsTheCodesLeft) {
    const QString before = "You signed in with a recovery code and have ";
    const QString after = " left. To get a new set, turn two-factor off and on again in Settings.";
    EXPECT_EQ(AppAlerts::recoveryMessage(2), before + "2 recovery codes" + after);
    EXPECT_EQ(AppAlerts::recoveryMessage(1), before + "1 recovery code" + after);
    // Zero and a missing count read the same, so the message never shows a bare 0.
    EXPECT_EQ(AppAlerts::recoveryMessage(0), before + "no recovery codes" + after);
    EXPECT_EQ(AppAlerts::recoveryMessage(std::nullopt), before + "no recovery codes" + after);
    // A negative count is not folded into "no": it is printed as it stands, with the plural.
    EXPECT_EQ(AppAlerts::recoveryMessage(-1), before + "-1 recovery codes" + after);
}

TEST_F(Alerts, ComeOneAfterAnotherAndCloseByTheirButtons) {
    unlockApp();
    AppAlerts alerts(*app);
    ASSERT_EQ(alerts.due(), Kind::biometricOffer);
    // Both are set while the biometric offer is already due, and both overtake it: the notice
    // comes first, then the codes, then the offer again.
    vault().setNotice(QString("Kept your copy."));
    vault().setRecoveryCodesRemaining(1);

    ASSERT_EQ(alerts.due(), Kind::syncNotice);
    EXPECT_EQ(alerts.title(Kind::syncNotice), "Sync Notice");
    EXPECT_EQ(alerts.message(Kind::syncNotice), "Kept your copy.");
    // Acknowledging clears the value in the vault itself, which is what lets the next alert become
    // due.
    alerts.acknowledge(Kind::syncNotice);
    EXPECT_FALSE(vault().notice());

    ASSERT_EQ(alerts.due(), Kind::recoveryCodes);
    EXPECT_EQ(alerts.title(Kind::recoveryCodes), "Recovery Codes Running Low");
    EXPECT_EQ(alerts.message(Kind::recoveryCodes), AppAlerts::recoveryMessage(1));
    alerts.acknowledge(Kind::recoveryCodes);
    EXPECT_FALSE(vault().recoveryCodesRemaining());

    ASSERT_EQ(alerts.due(), Kind::biometricOffer);
    EXPECT_EQ(alerts.title(Kind::biometricOffer), "Unlock with system authentication?");
    EXPECT_EQ(
        alerts.message(Kind::biometricOffer),
        "The key that opens your vault key is held by a system helper on this device and used only after a "
        "successful system authentication check. You can change this in Settings.");
    // Declining is remembered in the settings apart from the unlock setting, which stays off; with
    // the notice and the codes gone too, nothing is due.
    alerts.declineBiometrics();
    EXPECT_TRUE(app->settings().biometricOfferDeclined());
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(alerts.due());
}

TEST_F(Alerts, TurningOnFromTheOfferReportsTheOutcomeAsAToast) {
    unlockApp();
    AppAlerts alerts(*app);
    alerts.turnOnBiometrics();
    EXPECT_FALSE(app->offerBiometrics());
    EXPECT_TRUE(app->settings().biometricUnlock());
    EXPECT_FALSE(app->settings().biometricOfferDeclined());
    EXPECT_EQ(toastText(), "System authentication unlock is on");
    EXPECT_EQ(app->toasts().toast()->systemImage, "touchid");

    // Failing (the vault locked meanwhile): the error text, and the setting stays off.
    app->lock();
    // The success above withdrew the offer, so it is raised again by hand; otherwise the last
    // check could not tell that a failed attempt withdraws it too.
    app->setOfferBiometrics(true);
    alerts.turnOnBiometrics();
    EXPECT_EQ(toastText(), "The vault is locked.");
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");
    // The first half left this setting on, so false here is a change and not the starting value.
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(app->offerBiometrics());
}

TEST(VaultStatusBanner, WarnsOfAnEndedSessionBeforeUnreadableItems) {
    // Five items are unreadable here as well, but the ended session takes the only line.
    EXPECT_EQ(VaultStatusBannerText::text(true, 5),
              "Your session ended. Log out and sign in again to sync changes.");
    EXPECT_EQ(VaultStatusBannerText::text(false, 1), "1 item could not be decrypted and is not shown.");
    EXPECT_EQ(VaultStatusBannerText::text(false, 2), "2 items could not be decrypted and are not shown.");
    // Large counts are written without a thousands separator.
    EXPECT_EQ(VaultStatusBannerText::text(false, 12000),
              "12000 items could not be decrypted and are not shown.");
    // With no session trouble and a count of zero or less there is no text at all, rather than an
    // empty one.
    EXPECT_EQ(VaultStatusBannerText::text(false, 0), std::nullopt);
    EXPECT_EQ(VaultStatusBannerText::text(false, -1), std::nullopt);
    EXPECT_EQ(VaultStatusBannerText::systemImage(), "exclamationmark.triangle.fill");
}

TEST_F(Deletion, TheConfirmationCountsTheVaultsItemsByExactID) {
    unlockApp();
    const Vault team = awaitTask(vault().createVault("Team"));
    // Without a vault the label falls back to the plain one and the message is empty, without even
    // the warning in tail.
    EXPECT_EQ(VaultDeletion::confirmLabel(std::nullopt, vault()), "Delete Vault");
    EXPECT_EQ(VaultDeletion::message(std::nullopt, vault()), "");
    EXPECT_EQ(VaultDeletion::confirmLabel(team, vault()), "Delete Vault");
    EXPECT_EQ(VaultDeletion::message(team, vault()), "It has no items." + tail);

    // One item takes the singular in both texts, and the label leaves the number out.
    VaultItem item = loginItem("One");
    item.vaultId = team.id;
    awaitTask(vault().saveItem(item));
    EXPECT_EQ(VaultDeletion::confirmLabel(team, vault()), "Delete Vault and Its Item");
    EXPECT_EQ(VaultDeletion::message(team, vault()), "Its 1 item is deleted with it." + tail);

    // Six more items join the one above, which gives the 7 expected below.
    for (int i = 0; i < 6; ++i) {
        VaultItem more = loginItem(QString("More %1").arg(i));
        more.vaultId = team.id;
        awaitTask(vault().saveItem(more));
    }
    EXPECT_EQ(VaultDeletion::confirmLabel(team, vault()), "Delete Vault and Its 7 Items");
    EXPECT_EQ(VaultDeletion::message(team, vault()), "Its 7 items are deleted with it." + tail);

    // The upper-case ID matches none of the 7 items, so the label is that of an empty vault. A
    // comparison that ignored case would count all 7.
    Vault otherCase = team;
    otherCase.id = team.id.toUpper();
    EXPECT_EQ(VaultDeletion::confirmLabel(otherCase, vault()), "Delete Vault");
}

TEST(NameSheetTexts, TheButtonAndTheSaveTrimDifferently) {
    // The no-break space U+00A0 and the ideographic space U+3000 are trimmed like a plain space by
    // both functions.
    EXPECT_EQ(TextTrim::spacesAndTabs(u" \t\u00A0Mail\u3000 "_qs), "Mail");
    EXPECT_EQ(TextTrim::whitespaceAndLineBreaks(u" \t\u00A0Mail\u3000 "_qs), "Mail");
    // Line breaks keep Save enabled, but saving them alone does nothing.
    EXPECT_EQ(TextTrim::spacesAndTabs("\n\r\n"), "\n\r\n");
    // The Unicode next-line, line and paragraph separators, the vertical tab and the form feed all
    // count as line breaks here, so nothing is left.
    EXPECT_EQ(TextTrim::whitespaceAndLineBreaks(u"\n\u0085\u2028\u2029\u000B\u000C"_qs), "");
    EXPECT_EQ(TextTrim::whitespaceAndLineBreaks("  Two words \n"), "Two words");

    // True asks for the layout that creates, false for the one that renames.
    const NameSheetLayout newFolder = NameSheetLayout::folder(true);
    EXPECT_EQ(newFolder.title, "New Folder");
    EXPECT_EQ(NameSheetLayout::folder(false).title, "Rename Folder");
    EXPECT_EQ(newFolder.prompt, "Folder name");
    EXPECT_EQ(newFolder.fieldIdentifier, "folder.name");
    EXPECT_EQ(newFolder.confirmIdentifier, "folder.save");
    EXPECT_EQ(newFolder.minimumSize, QSize(400, 190));
    EXPECT_FALSE(newFolder.footer);
    const NameSheetLayout newVault = NameSheetLayout::vault(true);
    EXPECT_EQ(newVault.title, "New Vault");
    EXPECT_EQ(NameSheetLayout::vault(false).title, "Rename Vault");
    EXPECT_EQ(newVault.prompt, "Vault name");
    EXPECT_EQ(newVault.fieldIdentifier, "vault.name");
    EXPECT_EQ(newVault.confirmIdentifier, "vault.save");
    EXPECT_EQ(newVault.minimumSize, QSize(420, 250));
    EXPECT_EQ(newVault.footer,
              "A vault has its own encryption key. Use one to keep a set of items apart — for "
              "example the logins an AI agent is allowed to open.");
    // The footer explains what a vault is for, so only the sheet for a new vault has it.
    EXPECT_FALSE(NameSheetLayout::vault(false).footer);
}

TEST_F(NameSheets, ANewFolderGoesIntoTheRequestedVaultAndARenameKeepsItsPlace) {
    const Vault team = awaitTask(vault().createVault("Team"));
    // The sheet knows nothing of folders: it starts with an empty name and calls the function it
    // is given, which already carries the target vault.
    NameSheetModel sheet(QString(), NameSheetModel::saveFolder(vault(), std::nullopt, team.id));
    QSignalSpy finished(&sheet, &NameSheetModel::finished);
    EXPECT_FALSE(sheet.canSave());
    sheet.save(); // blank: nothing happens
    EXPECT_FALSE(sheet.busy());

    // The spaces are trimmed on the way to the engine: the folder is called "Work" while the
    // sheet's own name is untouched.
    save(sheet, "  Work  ");
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(sheet.name(), "  Work  "); // the field keeps what was typed
    ASSERT_EQ(vault().folders().size(), 1);
    const VaultFolder created = vault().folders()[0];
    EXPECT_EQ(created.name, "Work");
    EXPECT_EQ(created.vaultId, team.id);
    // The ID has the textual form of a UUID in lower case: 32 hex digits and 4 hyphens make 36
    // characters.
    EXPECT_EQ(created.id, created.id.toLower());
    EXPECT_EQ(created.id.size(), 36);

    // The vault passed here is "default" although the folder lives in the team vault. An existing
    // folder keeps its own vault, so the argument counts for new folders only.
    NameSheetModel rename(created.name, NameSheetModel::saveFolder(vault(), created, "default"));
    EXPECT_EQ(rename.name(), "Work");
    save(rename, "Play");
    ASSERT_EQ(vault().folders().size(), 1);
    EXPECT_EQ(vault().folders()[0].id, created.id);
    EXPECT_EQ(vault().folders()[0].vaultId, team.id);
    EXPECT_EQ(vault().folders()[0].name, "Play");
}

TEST_F(NameSheets, ACreatedVaultIsToldOnceEvenWhenTheSheetClosedMeanwhile) {
    QList<Vault> created;
    // On the heap, so the sheet can be destroyed while its save is still running.
    auto sheet = std::make_unique<NameSheetModel>(
        QString(),
        NameSheetModel::saveVault(vault(), std::nullopt, [&](const Vault& v) { created.append(v); }));
    sheet->setName("Team");
    sheet->save();
    sheet->save(); // busy: ignored
    EXPECT_TRUE(sheet->busy());
    sheet.reset(); // Cancel during the save
    // The save outlives the sheet, and so does its callback. It writes to the list captured by
    // reference, so the test has to wait here before that list goes out of scope.
    ASSERT_TRUE(eventually([&] { return !created.isEmpty(); }));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].name, "Team");
    EXPECT_TRUE(vault().vault(created[0].id));

    // A rename gets the same callback, but the list stays at one entry: the callback tells of
    // created vaults only.
    NameSheetModel rename(
        "Team", NameSheetModel::saveVault(vault(), created[0], [&](const Vault& v) { created.append(v); }));
    save(rename, "Team B");
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(vault().vault(created[0].id)->name, "Team B");
}

TEST_F(NameSheets, ANewFolderOrVaultSavedAgainAfterItsRepliesWereLostIsMadeOnce) {
    struct Case {
        const char* kind; // "folder" or "vault"
        const char* first;
        const char* second; // the name at the next save
    };
    const QList<Case> cases = {
        {"folder", "Receipts", "Receipts"},
        {"vault", "Travel", "Travel"},
        {"vault", "Hobbies", "Pastimes"}, // renamed before saving again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The kind picks the save function here and the server path below, where "folder" plus the
        // s of the pattern gives /api/v1/folders/.
        const bool folder = QString(c.kind) == "folder";
        NameSheetModel sheet(QString(), folder ? NameSheetModel::saveFolder(vault(), std::nullopt, "default")
                                               : NameSheetModel::saveVault(vault(), std::nullopt, {}));
        // The failed first save must not emit this, so the count after both saves is 1.
        QSignalSpy finished(&sheet, &NameSheetModel::finished);
        // The upload and its one repeat are stored, and both replies lost.
        server.scriptReply(
            QString(R"({"method": "PUT", "pathPrefix": "/api/v1/%1s/", "mode": "commitThenDrop",
                                       "times": 2})")
                .arg(c.kind)
                .toStdString());
        // Both scripted replies are used up by this save, so it ends in an error although the
        // server has stored the upload.
        save(sheet, c.first);
        EXPECT_TRUE(sheet.errorText());
        // The same sheet saves again. If this attempt took a fresh ID, the server would end up
        // with two entries.
        save(sheet, c.second);
        EXPECT_FALSE(sheet.errorText());
        EXPECT_EQ(finished.count(), 1);

        // A second device reads what the server holds, which the first engine's own list would not
        // prove.
        auto other = unlockedEngine(secondDeviceStorage());
        QStringList names;
        if (folder) {
            for (const VaultFolder& made : other->folders())
                names.append(made.name);
        } else {
            for (const Vault& made : other->vaults())
                names.append(made.name);
        }
        EXPECT_EQ(names.count(c.second), 1) << names.join(", ").toStdString();
        // Compared as text. For "Hobbies" saved again as "Pastimes" the old name must be gone;
        // with equal names this check would contradict the one above.
        if (QString(c.first) != c.second)
            EXPECT_EQ(names.count(c.first), 0) << names.join(", ").toStdString();
    }
}

TEST_F(NameSheets, AFailedSaveStaysOpenWithTheErrorAndAnotherDevicesChangeJustCloses) {
    // The main vault refuses a rename, which gives a save that fails every time without any
    // scripted server.
    NameSheetModel defaultVault("My Vault", NameSheetModel::saveVault(vault(), Vault::defaultVault(), {}));
    QSignalSpy finished(&defaultVault, &NameSheetModel::finished);
    save(defaultVault, "Mine");
    EXPECT_EQ(defaultVault.errorText(), "Your main vault cannot be renamed or deleted.");
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(defaultVault.canSave());

    // Saving again clears the error first, then shows it anew.
    QSignalSpy errors(&defaultVault, &NameSheetModel::errorTextChanged);
    save(defaultVault, "Mine");
    // One signal for clearing the text and one for setting it again, though the text ends up the
    // same.
    EXPECT_EQ(errors.count(), 2);
    EXPECT_TRUE(defaultVault.errorText());

    // The folder was deleted on another device: the sheet closes without an error.
    const VaultFolder folder = awaitTask(vault().saveFolder(VaultFolder("Work", newID())));
    // Deleted straight through the API, past this engine, which therefore still takes the folder
    // for an existing one when the rename starts.
    awaitTask(api().deleteFolder(token, folder.id, folder.revision));
    NameSheetModel rename(folder.name, NameSheetModel::saveFolder(vault(), folder, "default"));
    QSignalSpy closed(&rename, &NameSheetModel::finished);
    save(rename, "Play");
    // The sheet finishes as if saved; the vault's notice, not the sheet, tells what happened.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(rename.errorText());
    EXPECT_TRUE(vault().notice());
}
