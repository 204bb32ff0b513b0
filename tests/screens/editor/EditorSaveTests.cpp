/*
 * Drives the item editor sheet through its save paths against a scripted test server and checks
 * what is stored, shown and sent. A typical test opens a draft, types into named fields, triggers
 * a save, then compares the items collected in `saved` with the server's request log and the
 * sheet's error text or toast. Replies are scripted before the save that should receive them.
 * Editors are held in `QPointer`, because a closed sheet is deleted and the null pointer is how
 * the tests see that. Failure, lock, conflict, lost replies and a pending quit each get a test of
 * their own.
 */
#include "tests/screens/editor/EditorFixture.h"

#include "App/design/GlassForm.h"
#include "App/design/GlassToggle.h"
#include "App/screens/EditorRow.h"
#include "App/screens/NoticeRow.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Adds a count of item uploads and lookups by row label to the shared editor fixture, for rows
// that the tests identify by their visible text.
class EditorSaving : public EditorTest {
protected:
    // Counts the logged PUT requests under the items path, so a refused save can be told from one
    // that was sent and failed. The cast to int lets the result be compared with plain literals.
    int itemPuts() const { return int(requestsTo(server, "PUT", "/api/v1/items/").size()); }

    // Returns the first row with this label, hidden or not, and null when there is none. Finding a
    // row therefore does not prove that the user sees it; `shows` decides that.
    static EditorRow* row(QWidget* editor, const QString& label) {
        for (EditorRow* found : editor->findChildren<EditorRow*>())
            if (found->label() == label)
                return found;
        return nullptr;
    }
    // A null part counts as not shown, so a missing widget and a hidden one both satisfy a
    // negative check. `isVisibleTo` asks whether the part would show if the editor did,
    // independent of the editor's own window state.
    static bool shows(QWidget* editor, QWidget* part) { return part && part->isVisibleTo(editor); }
};

} // namespace

TEST_F(EditorSaving, OneVaultHasNoVaultRowTwoGiveANewItemAPickerAndAnExistingOneItsVault) {
    QPointer<ItemEditorView> single = open(newItem(ItemType::login), true);
    EXPECT_FALSE(shows(single, picker(single, "Vault")));
    EXPECT_FALSE(shows(single, row(single, "Vault")));
    single->reject();

    // The second vault is created only after the first sheet was rejected, so that sheet was built
    // with a single vault in place.
    const Vault alpha = awaitTask(vault().createVault("Alpha"));
    QPointer<ItemEditorView> fresh = open(newItem(ItemType::login), true);
    GlassPicker* vaults = find<GlassPicker>(fresh, "editor.vault");
    ASSERT_TRUE(vaults);
    EXPECT_TRUE(shows(fresh, vaults));
    // "Alpha" sorts before "My Vault", so this order can't come from plain alphabetical sorting.
    EXPECT_EQ(titles(vaults), (QStringList{"My Vault", "Alpha"})); // the default vault first, by any name
    EXPECT_EQ(vaults->selectedTitle(), "My Vault");
    EXPECT_FALSE(shows(fresh, row(fresh, "Vault")));
    fresh->reject();

    VaultItem kept = newItem(ItemType::note, "Kept");
    // An item that already lives in a vault gets a read-only row naming that vault, where a new
    // item gets the picker.
    kept.vaultId = alpha.id;
    QPointer<ItemEditorView> existing = open(stored(kept), false);
    EXPECT_FALSE(shows(existing, picker(existing, "Vault")));
    ASSERT_TRUE(shows(existing, row(existing, "Vault")));
    EXPECT_EQ(row(existing, "Vault")->content()->findChild<GlassText*>()->text(), "Alpha");
    existing->reject();

    // This item is opened directly instead of going through `stored`, with a vault id that matches
    // no vault. The row then falls back to the plain word "Vault" instead of a name.
    VaultItem stray = newItem(ItemType::note, "Stray");
    stray.revision = 7;
    stray.vaultId = "nowhere";
    QPointer<ItemEditorView> lost = open(stray, false);
    EXPECT_EQ(row(lost, "Vault")->content()->findChild<GlassText*>()->text(), "Vault");
}

TEST_F(EditorSaving, MovingANewItemToAnotherVaultClearsAFolderOfTheOldOne) {
    const Vault alpha = awaitTask(vault().createVault("Alpha"));
    // "Work" is saved without naming a vault and turns up under the default one, while "Trips" is
    // put into Alpha. Each folder list below can therefore hold just one of them.
    VaultFolder work("Work", VaultID::newID());
    work = awaitTask(vault().saveFolder(work));
    VaultFolder trips("Trips", VaultID::newID());
    trips.vaultId = alpha.id;
    awaitTask(vault().saveFolder(trips));
    VaultItem item = newItem(ItemType::login);
    item.folderId = work.id;

    QPointer<ItemEditorView> editor = open(item, true);
    GlassPicker* folders = picker(editor, "Folder");
    EXPECT_EQ(titles(folders), (QStringList{"None", "Work"}));
    EXPECT_EQ(folders->selectedTitle(), "Work");
    // Choosing the vault must both rebuild the folder list and drop the selection. A folder id
    // kept from the old vault would be saved with an item that now belongs to Alpha.
    choose(find<GlassPicker>(editor, "editor.vault"), "Alpha");
    EXPECT_EQ(folders->selectedTitle(), "None");
    EXPECT_EQ(titles(folders), (QStringList{"None", "Trips"}));
    type(field(editor, "editor.name"), "Lodge");
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].vaultId, alpha.id);
    // The reset must reach the stored item too, where no folder means an optional without a value.
    EXPECT_FALSE(saved[0].folderId);
}

TEST_F(EditorSaving, ReturnSavesANewItemExceptInTheNotesAndEditsSaveWithTheirToasts) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::note), true);
    EXPECT_EQ(editor->windowTitle(), "New Secure Note");
    EXPECT_TRUE(editor->windowModality() == Qt::WindowModal);
    EXPECT_EQ(editor->focusWidget(), field(editor, "editor.name"));
    auto* notes = find<GlassTextEditor>(editor, "editor.notes");
    EXPECT_EQ(notes->height(), 160);
    type(notes, "first");
    // In the multi-line notes Return has to insert a line break. The upload count of 0 and the
    // newline in the draft show that the key did not reach the save action.
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "second");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(itemPuts(), 0);
    EXPECT_EQ(editor->model().draft().notes, "first\nsecond");

    // With no name, Save is refused and the name keeps what was typed.
    type(field(editor, "editor.name"), "  ");
    QTest::keyClick(field(editor, "editor.name"), Qt::Key_Return);
    EXPECT_EQ(errorShown(editor), "Give this item a name.");
    EXPECT_EQ(field(editor, "editor.name")->text(), "  ");
    EXPECT_EQ(itemPuts(), 0);

    // The outer spaces are trimmed on saving, so " Memo " is stored as "Memo". The blank name
    // above counts as empty by the same rule.
    type(field(editor, "editor.name"), " Memo ");
    QTest::keyClick(field(editor, "editor.name"), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !editor; }));
    EXPECT_EQ(toastText(), "Item added");
    EXPECT_EQ(app->toasts().toast()->systemImage, "checkmark.circle.fill");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "Memo");
    EXPECT_EQ(saved[0].notes, "first\nsecond");
    EXPECT_TRUE(saved[0].revision);
    // The item handed over equals the engine's own copy, including the revision it received by
    // being stored.
    EXPECT_EQ(engineItem(saved[0].id), saved[0]);

    // Saving an edit without a change still uploads it.
    QPointer<ItemEditorView> edit = open(saved[0], false);
    EXPECT_EQ(edit->windowTitle(), "Edit Secure Note");
    EXPECT_EQ(find<GlassTextEditor>(edit, "editor.notes")->toPlainText(), "first\nsecond");
    save(edit);
    EXPECT_FALSE(edit && edit->isVisible());
    EXPECT_EQ(toastText(), "Changes saved");
    ASSERT_EQ(saved.size(), 2);
    // Revisions grow with each upload, so a larger one proves that the unchanged edit was really
    // written again and not skipped.
    EXPECT_GT(*saved[1].revision, *saved[0].revision);
    EXPECT_EQ(itemPuts(), 2);
}

TEST_F(EditorSaving, EscapeAndCancelThrowTheDraftAway) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::card), true);
    type(field(editor, "editor.name"), "Visa");
    QTest::keyClick(field(editor, "editor.name"), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !editor; }));
    // A second sheet is needed for the Cancel button, since Escape has already destroyed the first
    // one.
    QPointer<ItemEditorView> again = open(newItem(ItemType::card), true);
    QTest::mouseClick(again->findChild<GlassSheetBar*>()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !again; }));
    EXPECT_EQ(itemPuts(), 0);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(EditorSaving, WhileASaveRunsNothingClosesTheSheetButALockAndAFailureKeepsItsText) {
    VaultItem item = newItem(ItemType::login, "Router");
    QPointer<ItemEditorView> editor = open(item, true);
    // The 300 ms delay keeps the save running long enough for the checks and closing attempts
    // below, and the 500 then makes it fail with a message of its own.
    server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "delayMs": 300, "status": 500,
        "body": {"error": {"code": "internal", "message": "The vault store is unavailable."}}})");
    QTest::mouseClick(button(editor, "editor.save"), Qt::LeftButton);
    ASSERT_TRUE(editor->model().saving());
    auto* bar = editor->findChild<GlassSheetBar*>();
    EXPECT_FALSE(bar->confirmButton()->isEnabled());
    EXPECT_FALSE(bar->cancelButton()->isEnabled());
    // Escape, Return, `reject` and `close` are tried in turn while the save runs. None may close
    // the sheet, and Return may not start a second upload, which the count of 1 confirms further
    // down.
    QTest::keyClick(field(editor, "editor.name"), Qt::Key_Escape);
    QTest::keyClick(field(editor, "editor.name"), Qt::Key_Return);
    editor->reject();
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_TRUE(eventually([&] { return !editor->model().saving(); }));
    EXPECT_EQ(itemPuts(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(errorShown(editor), "The vault store is unavailable.");
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_EQ(field(editor, "editor.name")->text(), "Router");

    // The next save first removes the error; a lock then closes the sheet mid-save.
    server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "delayMs": 200, "status": 500})");
    // The button is clicked directly because the next checks need the save still in progress;
    // tests that call `save` look at the finished result.
    QTest::mouseClick(button(editor, "editor.save"), Qt::LeftButton);
    EXPECT_TRUE(editor->model().saving());
    EXPECT_EQ(errorShown(editor), "");
    app->lock();
    EXPECT_FALSE(editor && editor->isVisible());
    EXPECT_TRUE(eventually([&] { return !editor; }));
    // The engine's request still ends before the server goes.
    QTest::qWait(400);
    // The wait of 400 ms outlasts the scripted 200 ms, so the failing reply has had time to arrive
    // and still no item was handed over.
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(EditorSaving, WhileASaveRunsTheRowsAreReadOnlyAndWhatTheSheetShowedIsStored) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Router"), true);
    GlassField* password = field(editor, "editor.password");
    auto* notes = find<GlassTextEditor>(editor, "editor.notes");
    GlassToggle* favorite = nullptr;
    // The toggle is picked by its text among those in the sheet. The assertion after the loop
    // stops the test before a null pointer is used.
    for (GlassToggle* toggle : editor->findChildren<GlassToggle*>())
        if (toggle->text() == "Favorite")
            favorite = toggle;
    ASSERT_TRUE(favorite);
    type(password, "first-pass");
    type(notes, "Shelf 3");
    // This upload is handled normally, only 300 ms late, so there is time to try changing the rows
    // before the save succeeds.
    server.scriptReply(
        R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "mode": "handle", "delayMs": 300})");
    QTest::mouseClick(button(editor, "editor.save"), Qt::LeftButton);
    ASSERT_TRUE(editor->model().saving());
    EXPECT_FALSE(editor->model().isEditable());

    type(password, "typed-meanwhile");
    type(notes, "typed meanwhile");
    QTest::keyClick(notes, Qt::Key_Backspace);
    // The click is aimed at the centre of the switch itself, converted to whole pixels, so that an
    // unchanged toggle can't be explained by a click that missed it.
    QTest::mouseClick(favorite, Qt::LeftButton, {}, favorite->switchRect().center().toPoint());
    QTest::mouseClick(find<QAbstractButton>(editor, "editor.addUri"), Qt::LeftButton);
    EXPECT_EQ(password->text(), "first-pass");
    EXPECT_EQ(notes->toPlainText(), "Shelf 3");
    EXPECT_FALSE(favorite->isChecked());
    EXPECT_FALSE(editor->findChild<QWidget*>("editor.uri.0"));
    // Read-only, not disabled: what is there can still be selected and copied.
    EXPECT_TRUE(password->isEnabled());
    EXPECT_TRUE(password->isReadOnly());
    EXPECT_TRUE(notes->isEnabled());
    // A selection still standing after the Backspace shows that the key deleted nothing while the
    // text remained selectable.
    EXPECT_TRUE(notes->textCursor().hasSelection());

    ASSERT_TRUE(eventually([&] { return !editor; }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].login->password, "first-pass");
    EXPECT_EQ(saved[0].notes, "Shelf 3");
    EXPECT_FALSE(saved[0].favorite);
    // The click on the add button during the save must leave no trace in the stored item either.
    EXPECT_TRUE(saved[0].login->uris.isEmpty());
    EXPECT_EQ(engineItem(saved[0].id)->notes, "Shelf 3");
}

// The error row ends the column, below what the sheet shows at its default size.
TEST_F(EditorSaving, AFailedSaveBringsItsErrorRowIntoViewAndTheRowsAreEditableAgain) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Router"), true);
    QTest::mouseClick(button(editor, "editor.addUri"), Qt::LeftButton);
    type(field(editor, "editor.uri.0"), "https://router.example");
    QScrollArea* scroll = editor->findChild<GlassForm*>()->scrollArea();
    // Starting at the top makes the later check for a scroll position above 0 meaningful.
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
    server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "status": 500,
        "body": {"error": {"code": "internal", "message": "The vault store is unavailable."}}})");
    save(editor);
    EXPECT_EQ(errorShown(editor), "The vault store is unavailable.");
    auto* error = editor->findChild<GlassText*>("editor.error");
    // Maps the error text into viewport coordinates and requires its whole rectangle to fit, so a
    // partly cut off message does not count as in view. It is polled, since scrolling may follow
    // the save's end.
    const auto inView = [&] {
        const QRect shown(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size());
        return scroll->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(eventually(inView));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    GlassField* password = field(editor, "editor.password");
    EXPECT_FALSE(password->isReadOnly());
    EXPECT_TRUE(find<QAbstractButton>(editor, "editor.addUri")->isEnabled());
    // Typing must reach the draft again after the failure, and the website entered before it must
    // still be there.
    type(password, "after");
    EXPECT_EQ(editor->model().draft().login->password, "after");
    EXPECT_EQ(editor->model().draft().login->uris, QStringList{"https://router.example"});
}

TEST_F(EditorSaving, AConflictClosesTheSheetQuietlyAndHandsOverTheKeptCopy) {
    VaultItem router = stored(newItem(ItemType::login, "Router"));
    VaultItem elsewhere = router;
    elsewhere.notes = "changed on the phone";
    // Another session uploads its change on top of `router.revision`. The local `router` keeps the
    // older revision, so saving it from the editor runs into a conflict.
    putItem(signIn().token, elsewhere, router.revision);

    QPointer<ItemEditorView> editor = open(router, false);
    type(field(editor, "editor.password"), "n3w-pass");
    save(editor);
    EXPECT_TRUE(eventually([&] { return !editor; }));
    EXPECT_FALSE(app->toasts().toast());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "Router (conflict copy)");
    // The edit is kept as a separate item with a new id and a marked name. A vault notice reports
    // it in place of the usual toast.
    EXPECT_NE(saved[0].id, router.id);
    EXPECT_TRUE(vault().notice());
}

TEST_F(EditorSaving, ANewItemChangedAfterItsRepliesWereLostIsSavedOverItsOwnRowOnceASyncBroughtIt) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::note, "Locker"), true);
    // The upload and its one repeat are stored, and both replies lost.
    server.scriptReply(
        R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "mode": "commitThenDrop", "times": 2})");
    save(editor);
    EXPECT_NE(errorShown(editor), "");
    awaitTask(app->syncQuietly()); // as the program syncs in the background: the stored row arrives

    type(find<GlassTextEditor>(editor, "editor.notes"), "Code 4711");
    // The sheet is still adding a new item, yet its row now exists with a revision. The save must
    // go over that row: one item and no notice mean it was not mistaken for a conflict with
    // another device.
    save(editor);
    EXPECT_TRUE(eventually([&] { return !editor; }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].notes, "Code 4711");
    EXPECT_FALSE(vault().notice());
    EXPECT_EQ(vault().items().size(), 1);
    EXPECT_EQ(toastText(), "Item added");
}

TEST_F(EditorSaving, AQuitAskedForWhileASaveRunsWaitsForItAndIsDroppedWhenItFails) {
    QuitGuard& quit = app->quitGuard();
    QSignalSpy approved(&quit, &QuitGuard::quitApproved);
    // The same steps run once with a successful save and once with a failing one; the trace names
    // the pass in a failure report.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        QPointer<ItemEditorView> editor = open(newItem(ItemType::login), true);
        type(field(editor, "editor.name"), "Router");
        if (fails)
            server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "status": 500,
                "body": {"error": {"code": "internal", "message": "The vault store is unavailable."}}})");
        auto* note = find<NoticeRow>(editor, "editor.quitNote");
        EXPECT_FALSE(note->isVisibleTo(editor));
        // The spy keeps counting across both passes, so each compares with its own starting value:
        // the successful pass goes from 0 to 1 and the failing one must stay at 1.
        const qsizetype approvedBefore = approved.count();
        QTest::mouseClick(button(editor, "editor.save"), Qt::LeftButton);
        quit.requestQuit(); // as every way to quit asks
        EXPECT_TRUE(quit.isQuitPending());
        EXPECT_TRUE(note->isVisibleTo(editor));
        EXPECT_EQ(note->text(), "Quiventra will quit once this item is saved.");
        EXPECT_EQ(approved.count(), approvedBefore);

        // A successful save may already have destroyed the sheet, so the null check has to come
        // before the model is asked.
        ASSERT_TRUE(eventually([&] { return !editor || !editor->model().saving(); }));
        QCoreApplication::processEvents();
        if (fails) {
            EXPECT_EQ(approved.count(), approvedBefore);
            // A failed save cancels the pending quit, because quitting now would lose the text
            // that is still in the sheet.
            EXPECT_FALSE(quit.isQuitPending());
            EXPECT_FALSE(note->isVisibleTo(editor));
            EXPECT_EQ(errorShown(editor), "The vault store is unavailable.");
            EXPECT_EQ(field(editor, "editor.name")->text(), "Router");
        } else {
            EXPECT_EQ(approved.count(), approvedBefore + 1);
            EXPECT_TRUE(eventually([&] { return !editor; }));
            EXPECT_EQ(saved.size(), 1);
        }
    }
}

TEST_F(EditorSaving, AnInvalidSetupKeyIsRefusedWithItsTextAndNothingIsSent) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Bank"), true);
    // Clearing the log first means that an upload counted below can come only from this save.
    server.clearRequestLog();
    type(field(editor, "editor.totp"), "not base32!");
    save(editor);
    EXPECT_EQ(errorShown(editor), "The authenticator key is not valid base32.");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(itemPuts(), 0);
    EXPECT_EQ(editor->model().draft().login->totp, "not base32!");

    // A valid key with spaces around it is saved trimmed.
    type(field(editor, "editor.totp"), " JBSWY3DPEHPK3PXP ");
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].login->totp, "JBSWY3DPEHPK3PXP");
}

TEST_F(EditorSaving, ANamelessLoginIsSavedUnderTheHostOfItsFirstWebsite) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login), true);
    QTest::mouseClick(button(editor, "editor.addUri"), Qt::LeftButton);
    type(field(editor, "editor.uri.0"), " https://WWW.Example.com/a ");
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "www.example.com");
    EXPECT_EQ(saved[0].login->uris, (QStringList{"https://WWW.Example.com/a"}));
}
