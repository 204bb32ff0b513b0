/*
 * Checks how the main view answers the window state: a request set there opens a sheet or a
 * confirmation box, and finishing or cancelling it clears the request again. The tests set a
 * request, fetch the widget from the view, work its buttons or fields, and then compare engine,
 * toast, filter and selection. Deletions finish later than the click, so a test waits for a toast
 * or an engine change before it judges the outcome. A second client on the same vault makes
 * changes elsewhere, which this window learns of through a sync or through a deletion that does
 * not go through.
 */
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/design/GlassText.h"
#include "App/screens/editor/ItemEditorView.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/NameField.h"
#include "App/screens/vault/NameSheet.h"
#include "App/screens/vault/VaultDetail.h"
#include "App/screens/vault/VaultSidebar.h"

#include <QLabel>
#include <QPushButton>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class MainViewTests : public MainWindowTest {
protected:
    // A failed ASSERT_TRUE returns from this helper alone: the test is marked as failed, but its
    // caller carries on with the next line.
    static void confirm(AlertDialog* box) {
        ASSERT_TRUE(box);
        box->findChild<QPushButton*>("confirm.destructive")->click();
    }
    // The box must exist, as it is used without a check.
    static QString destructiveTitle(AlertDialog* box) {
        return box->findChild<QPushButton*>("confirm.destructive")->text();
    }
    // Lets a deletion the app model runs end.
    void awaitToast(const QString& text) {
        // Waits for this very text and not for just any toast, so one left from an earlier step
        // does not end the wait. On failure the message names the toast that was there instead.
        ASSERT_TRUE(eventually([&] { return toastText() == text; }))
            << toastText().value_or("no toast").toStdString();
    }
    // Has its own storage, so the tests sync the window's engine to bring over what this client
    // changed.
    std::unique_ptr<VaultClient> otherDevice() { return unlockedEngine(secondDeviceStorage()); }

    // The ids of the rows the list marks as selected.
    QStringList markedInList() const {
        // Read from the view's selection model and not from the state, so that a disagreement
        // between the two can show up.
        QStringList ids;
        for (const QModelIndex& index : view->itemList()->view()->selectionModel()->selectedIndexes())
            ids.append(index.data(ItemListModel::ItemIDRole).toString());
        return ids;
    }
    QString detailName() const {
        return find<QLabel>("detail.name") ? find<QLabel>("detail.name")->text() : "";
    }
};

} // namespace

TEST_F(MainViewTests, TheColumnsSitSideBySideAndOnlyTheDetailGrows) {
    MainView& main = showMainView();
    // At 960 by 600 the widths add up as 12 + 236 + 12 + 336 + 12 + 340 + 12 = 960, and the
    // heights as 8 + 580 + 12 = 600.
    EXPECT_EQ(main.sidebar()->geometry(), QRect(12, 8, 236, 580));
    EXPECT_EQ(main.itemList()->geometry(), QRect(260, 8, 336, 580));
    EXPECT_EQ(main.detail()->geometry(), QRect(608, 8, 340, 580));
    main.resize(1160, 740);
    QApplication::processEvents();
    // The 200 extra pixels of width all go to the detail, 340 to 540, while the 140 of height
    // stretch the columns from 580 to 720.
    EXPECT_EQ(main.itemList()->geometry(), QRect(260, 8, 336, 720));
    EXPECT_EQ(main.detail()->geometry(), QRect(608, 8, 540, 720));

    // The window is titled by the list while the detail shows an item.
    EXPECT_EQ(main.navigationTitle(), "Quiventra");
    state->setSelectedItemID(storedLogin("Mail").id);
    EXPECT_EQ(main.navigationTitle(), "All Items");
}

// The root view makes a new main view at every unlock; the selection outlives the lock in the window
// state, and the new list marks the item the new detail shows.
TEST_F(MainViewTests, AfterALockAndAnUnlockTheListMarksTheItemTheDetailShows) {
    storedLogin("Bank");
    const VaultItem mail = storedLogin("Mail");
    showMainView();
    state->setSelectedItemID(mail.id);
    EXPECT_EQ(markedInList(), QStringList{mail.id});
    app->lock();
    settleEvents();
    // The old view is still there at this point, but the lock has emptied its list, so no row is
    // left to mark.
    EXPECT_TRUE(markedInList().isEmpty());
    // The old view goes before the unlock, so the marks checked at the end can come only from the
    // view built afterwards.
    view.reset();

    unlockApp();
    showMainView();
    EXPECT_EQ(state->selectedItemID(), mail.id);
    EXPECT_EQ(detailName(), "Mail");
    EXPECT_EQ(markedInList(), QStringList{mail.id});
}

TEST_F(MainViewTests, ADeletedItemLeavesTheSelectionOnlyWhenItWasSelected) {
    const VaultItem mail = storedLogin("Mail"), bank = storedLogin("Bank"), shop = storedLogin("Shop");
    showMainView();
    state->setSelectedItemID(mail.id);
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(mail));
    AlertDialog* box = view->itemConfirmation();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->title(), "Delete \u201CMail\u201D?");
    EXPECT_EQ(box->message(), "This removes it from every device. It cannot be undone.");
    EXPECT_EQ(destructiveTitle(box), "Delete");
    EXPECT_EQ(box->findChild<QPushButton*>("confirm.cancel")->text(), "Cancel");
    confirm(box);
    // The request is gone as soon as the button is clicked; the deletion itself ends later, with
    // the toast.
    EXPECT_FALSE(state->itemPendingDelete());
    awaitToast("Item deleted");
    EXPECT_EQ(app->toasts().toast()->systemImage, "trash.fill");
    EXPECT_FALSE(vault().item(mail.id));
    EXPECT_EQ(state->selectedItemID(), std::nullopt);

    state->setSelectedItemID(bank.id);
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(shop));
    confirm(view->itemConfirmation());
    // Waits on the engine and not on the toast: "Item deleted" may still be showing from the first
    // deletion and would end the wait at once.
    ASSERT_TRUE(eventually([&] { return !vault().item(shop.id); }));
    EXPECT_EQ(state->selectedItemID(), bank.id);
}

TEST_F(MainViewTests, AConfirmationActsOnTheItemItOpenedForAndCancellingChangesNothing) {
    const VaultItem first = storedLogin("First"), untitled = storedLogin("");
    showMainView();
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(first));
    // A QPointer turns null when its object is destroyed. After settleEvents() has run the
    // deferred deletions, it shows that the first box is really gone and not merely hidden.
    QPointer<AlertDialog> opened = view->itemConfirmation();
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(untitled));
    settleEvents();
    EXPECT_FALSE(opened);
    AlertDialog* box = view->itemConfirmation();
    ASSERT_TRUE(box);
    // The item's name is empty, so the title puts "Untitled" in its place.
    EXPECT_EQ(box->title(), "Delete \u201CUntitled\u201D?");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(view->itemConfirmation());
    EXPECT_FALSE(state->itemPendingDelete());

    // A name is shown as it is, never as markup.
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(
        stored(VaultItem(ItemType::note, "<b>Bold</b>", VaultID::newID(), now))));
    EXPECT_EQ(view->itemConfirmation()->findChild<GlassText*>("confirm.title")->text(),
              "Delete \u201C<b>Bold</b>\u201D?");
    view->itemConfirmation()->findChild<QPushButton*>("confirm.cancel")->click();
    settleEvents();
    // Neither replacing the first box, nor Escape, nor the Cancel button may start a deletion, so
    // both items remain and no toast appears.
    EXPECT_TRUE(vault().item(first.id) && vault().item(untitled.id));
    EXPECT_FALSE(app->toasts().toast());
}

TEST_F(MainViewTests, DeletingAVaultClearsTheSelectionAndAFilterOnIt) {
    const Vault team = createdVault("Team"), unnamed = serverVault("");
    storedLogin("Roadmap", "ann", team.id);
    const VaultItem mail = storedLogin("Mail");
    showMainView();
    state->setFilter(VaultFilter::inVault(team.id));
    // Mail is in the default vault, not in Team. Its loss from the selection below therefore comes
    // from deleting a vault at all, not from the item being deleted with it.
    state->setSelectedItemID(mail.id);
    state->setVaultPendingDelete(MacDeleteRequest<Vault>::make(team));
    AlertDialog* box = view->vaultConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Delete the vault \u201CTeam\u201D?");
    // The wording follows the number of items inside: Roadmap alone gives the singular here, and
    // the vault without items further down gets plain "Delete Vault".
    EXPECT_EQ(destructiveTitle(box), "Delete Vault and Its Item");
    EXPECT_EQ(box->message(), "Its 1 item is deleted with it. This happens on every device, cannot be "
                              "undone, and ends any AI agent's access to this vault.");
    confirm(box);
    awaitToast("Vault deleted");
    EXPECT_EQ(state->filter(), VaultFilter::all());
    EXPECT_EQ(state->selectedItemID(), std::nullopt);

    state->setFilter(VaultFilter::favorites());
    state->setSelectedItemID(mail.id);
    state->setVaultPendingDelete(MacDeleteRequest<Vault>::make(unnamed));
    EXPECT_EQ(view->vaultConfirmation()->title(), "Delete the vault \u201CUntitled Vault\u201D?");
    EXPECT_EQ(destructiveTitle(view->vaultConfirmation()), "Delete Vault");
    // Replaces the "Vault deleted" toast of the first round, which could otherwise satisfy
    // awaitToast() before the second deletion has finished.
    app->toasts().show("Earlier", "checkmark.circle.fill");
    confirm(view->vaultConfirmation());
    awaitToast("Vault deleted");
    // The favorites filter does not point at the deleted vault, so it stays, while the selection
    // is cleared as before.
    EXPECT_EQ(state->filter(), VaultFilter::favorites());
    EXPECT_EQ(state->selectedItemID(), std::nullopt);
}

TEST_F(MainViewTests, AFailedVaultDeletionIsToastedAndChangesNothing) {
    const Vault team = createdVault("Team");
    const VaultItem mail = storedLogin("Mail");
    showMainView();
    state->setFilter(VaultFilter::inVault(team.id));
    state->setSelectedItemID(mail.id);
    // Set up before the click, so that the DELETE for this one vault, whose id replaces %1, is
    // answered with status 500.
    server.scriptReply(QString(R"({"method": "DELETE", "path": "/api/v1/vaults/%1", "status": 500,
                                   "body": {"error": "internal", "message": "boom"}})")
                           .arg(team.id)
                           .toStdString());
    state->setVaultPendingDelete(MacDeleteRequest<Vault>::make(team));
    confirm(view->vaultConfirmation());
    // Waits for whichever toast comes, because the error text is not fixed here; the warning
    // symbol and the missing success text then tell that it failed.
    ASSERT_TRUE(eventually([&] { return app->toasts().toast().has_value(); }));
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");
    EXPECT_NE(toastText(), "Vault deleted");
    // The box closes even though the deletion failed, and the vault, the filter and the selection
    // stay as they were.
    EXPECT_FALSE(view->vaultConfirmation());
    EXPECT_TRUE(vault().vault(team.id));
    EXPECT_EQ(state->filter(), VaultFilter::inVault(team.id));
    EXPECT_EQ(state->selectedItemID(), mail.id);
}

TEST_F(MainViewTests, DeletingTheFilteredFolderShowsAllItemsAndKeepsTheSelection) {
    const VaultFolder unnamed = storedFolder("");
    const VaultItem inside = storedLogin("Inside", "ann", "default", unnamed.id);
    showMainView();
    state->setFilter(VaultFilter::inFolder(unnamed.id));
    state->setSelectedItemID(inside.id);
    state->setFolderPendingDelete(MacDeleteRequest<VaultFolder>::make(unnamed));
    AlertDialog* box = view->folderConfirmation();
    ASSERT_TRUE(box);
    // A folder's name is quoted as it is, so an empty one leaves empty quotes; items and vaults
    // get a substitute name.
    EXPECT_EQ(box->title(), "Delete the folder \u201C\u201D?");
    EXPECT_EQ(box->message(), "The items inside are kept and moved out of the folder.");
    EXPECT_EQ(destructiveTitle(box), "Delete Folder");
    confirm(box);
    awaitToast("Folder deleted");
    // The check that drops a filter on a vanished folder is queued, so it needs a turn of the
    // event loop after the toast.
    settleEvents();
    EXPECT_EQ(state->filter(), VaultFilter::all());
    // Inside still exists, now without a folder, so unlike with a deleted item or vault the
    // selection is kept.
    EXPECT_EQ(state->selectedItemID(), inside.id);
    EXPECT_EQ(vault().item(inside.id)->folderId, std::nullopt);
}

TEST_F(MainViewTests, AnItemChangedOnAnotherDeviceIsKeptAndNothingIsToasted) {
    const VaultItem mail = storedLogin("Mail");
    std::unique_ptr<VaultClient> other = otherDevice();
    // The second client is opened after Mail was stored, so it already holds the item and the
    // optional can be dereferenced.
    VaultItem edited = *other->item(mail.id);
    edited.notes = "changed over there";
    awaitTask(other->saveItem(edited));
    showMainView();
    state->setSelectedItemID(mail.id);
    // The window's engine is not synced by the test in between, so the request carries the copy
    // taken before the other device's save.
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(mail));
    confirm(view->itemConfirmation());
    // The outcome is reported as a notice of the engine. Events are settled before the toast is
    // checked, so that one still on its way would be seen.
    ASSERT_TRUE(eventually([&] { return vault().notice().has_value(); }));
    settleEvents();
    EXPECT_FALSE(app->toasts().toast());
    ASSERT_TRUE(vault().item(mail.id));
    EXPECT_EQ(vault().item(mail.id)->notes, "changed over there");
    EXPECT_EQ(state->selectedItemID(), mail.id);
}

TEST_F(MainViewTests, AFolderOrVaultThatVanishesGivesItsFilterToAllItemsButALockDoesNot) {
    const VaultFolder work = storedFolder("Work"), home = storedFolder("Home");
    const Vault team = createdVault("Team");
    std::unique_ptr<VaultClient> other = otherDevice();
    showMainView();

    state->setFilter(VaultFilter::inFolder(work.id));
    awaitTask(other->deleteFolder(work.id));
    // The order matters: the other client deletes, this engine syncs to learn of it, and settling
    // then lets the queued filter check run.
    awaitTask(vault().sync());
    settleEvents();
    EXPECT_EQ(state->filter(), VaultFilter::all());

    state->setFilter(VaultFilter::inVault(team.id));
    awaitTask(other->deleteVault(team.id));
    awaitTask(vault().sync());
    settleEvents();
    EXPECT_EQ(state->filter(), VaultFilter::all());

    // Other filters stay whatever goes.
    state->setFilter(VaultFilter::ofType(ItemType::card));
    awaitTask(other->deleteFolder(home.id));
    awaitTask(vault().sync());
    settleEvents();
    EXPECT_EQ(state->filter(), VaultFilter::ofType(ItemType::card));

    // A lock empties the engine's lists, which is no reason to forget the filter.
    const VaultFolder kept = storedFolder("Kept");
    state->setFilter(VaultFilter::inFolder(kept.id));
    app->lock();
    settleEvents();
    // Settling gave the filter check its chance to see the emptied lists, and it must not take
    // them for a deleted folder.
    EXPECT_EQ(state->filter(), VaultFilter::inFolder(kept.id));
}

TEST_F(MainViewTests, EachRequestOpensItsSheetAndTheSheetClearsItWhenItCloses) {
    const VaultItem mail = storedLogin("Mail");
    const Vault team = createdVault("Team");
    showMainView();

    state->setEditor(EditorRequest::make(mail, false));
    QPointer<QDialog> editor = view->editorSheet();
    ASSERT_TRUE(qobject_cast<ItemEditorView*>(editor));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    // A new request is a new sheet.
    state->setEditor(EditorRequest::make(mail, false));
    settleEvents();
    // The second request names the same item with the same arguments, yet it counts as a new one
    // and the first sheet is destroyed.
    EXPECT_FALSE(editor);
    ASSERT_TRUE(view->editorSheet());
    view->editorSheet()->reject();
    EXPECT_FALSE(state->editor());
    EXPECT_FALSE(view->editorSheet());

    // No existing folder is passed, which makes this a creation, and team.id decides the vault the
    // new folder lands in.
    state->setFolderRequest(MacFolderRequest::make(std::nullopt, team.id));
    auto* folderSheet = qobject_cast<FolderNameSheet*>(view->folderSheet());
    ASSERT_TRUE(folderSheet);
    EXPECT_EQ(folderSheet->windowTitle(), "New Folder");
    QTest::keyClicks(&folderSheet->field(), "Plans");
    QTest::keyClick(&folderSheet->field(), Qt::Key_Return);
    // The request is cleared once the save has gone through, so the engine can be checked right
    // after the wait.
    ASSERT_TRUE(eventually([&] { return !state->folderRequest(); }));
    ASSERT_EQ(vault().folders().size(), 1);
    EXPECT_EQ(vault().folders()[0].vaultId, team.id);

    // A vault made in the sheet becomes the filter; a rename leaves the filter alone.
    state->setVaultRequest(MacVaultRequest::make(std::nullopt));
    auto* vaultSheet = qobject_cast<VaultNameSheet*>(view->vaultSheet());
    ASSERT_TRUE(vaultSheet);
    QTest::keyClicks(&vaultSheet->field(), "Agents");
    QTest::keyClick(&vaultSheet->field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !state->vaultRequest(); }));
    // Asserted before id() is used, because the next line looks that id up as a vault.
    ASSERT_EQ(state->filter()->which(), VaultFilter::Case::vault);
    EXPECT_EQ(vault().vault(state->filter()->id())->name, "Agents");
    state->setFilter(VaultFilter::favorites());
    state->setVaultRequest(MacVaultRequest::make(team));
    // Fetched again, since the sheet from the creation belonged to a request that is now closed.
    vaultSheet = qobject_cast<VaultNameSheet*>(view->vaultSheet());
    // Selecting the text first makes the typed name replace the current one instead of being added
    // to it.
    vaultSheet->field().selectAll();
    QTest::keyClicks(&vaultSheet->field(), "Team B");
    QTest::keyClick(&vaultSheet->field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !state->vaultRequest(); }));
    EXPECT_EQ(vault().vault(team.id)->name, "Team B");
    EXPECT_EQ(state->filter(), VaultFilter::favorites());

    // Leaving the unlocked vault takes every sheet and confirmation with it.
    state->setEditor(EditorRequest::make(mail, false));
    // Set while the editor is open, so that clearSensitive() has both a sheet and a confirmation
    // to take down.
    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(mail));
    state->clearSensitive();
    EXPECT_FALSE(view->editorSheet());
    EXPECT_FALSE(view->itemConfirmation());
}
