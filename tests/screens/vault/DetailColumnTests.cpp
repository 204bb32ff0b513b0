/*
 * Drives the detail column and the new item control of the main window: what a click starts under
 * each filter, what the column shows for a selection, and how its delete and edit buttons lead to
 * the main view's confirmation and editor. The tests set the filter, search and selection in the
 * shared window state and read the widgets, or click the widgets and read the state. A selection
 * is only an ID, so the column has to cope with one whose item is missing. The helpers reach
 * through the view, so showMainView() has to come before them.
 */
#include "tests/screens/vault/MainWindowFixture.h"
#include "tests/support/MessageBoxes.h"

#include "App/design/Glass.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassText.h"
#include "App/screens/vault/ItemDetailView.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/NewItemControl.h"
#include "App/screens/vault/VaultDetail.h"

#include <QLineEdit>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class DetailColumnTests : public MainWindowTest {
protected:
    NewItemControl& control() const { return *view->itemList()->newItemControl(); }
    QMenu& controlMenu() const { return *control().menu(); }
    // Clicks the control and gives back the new item its editor request holds.
    VaultItem clickedNewItem() {
        // The request is cleared after each click, so the next call sees only what its own click
        // made. ASSERT_TRUE cannot be used in a function that returns a value, hence the
        // expectations and the default item when no editor was asked for.
        control().click();
        EXPECT_TRUE(state->editor());
        const VaultItem item = state->editor() ? state->editor()->item : VaultItem();
        EXPECT_TRUE(state->editor() && state->editor()->isNew);
        state->setEditor(std::nullopt);
        return item;
    }
    // Empty while an item is shown, since the column then has no empty state.
    QString detailMessage() const {
        GlassEmptyState* empty = view->detail()->emptyState();
        return empty ? empty->messageText()->text() : QString();
    }
};

} // namespace

TEST_F(DetailColumnTests, TheNewItemControlStartsAnItemOfTheFilteredKindWhereTheFilterPointsAt) {
    const Vault team = createdVault("Team");
    const VaultFolder work = storedFolder("Work", team.id);
    showMainView();
    EXPECT_EQ(control().objectName(), "toolbar.new");
    EXPECT_EQ(control().accessibleName(), "New Item");
    EXPECT_EQ(control().toolTip(), "New item (Ctrl+N)");
    EXPECT_EQ(control().height(), 28);

    EXPECT_EQ(clickedNewItem().type, ItemType::login);
    state->setFilter(VaultFilter::ofType(ItemType::card));
    EXPECT_EQ(clickedNewItem().type, ItemType::card);
    // A kind the control's menu does not offer falls back to a login.
    state->setFilter(VaultFilter::ofType(ItemType(QString("passkey"))));
    EXPECT_EQ(clickedNewItem().type, ItemType::login);
    state->setFilter(VaultFilter::favorites());
    const VaultItem favorite = clickedNewItem();
    EXPECT_TRUE(favorite.favorite);
    EXPECT_EQ(favorite.name, "");
    // A folder filter sets two fields: the folder, and the vault that folder is in, here Team and
    // not the default one.
    state->setFilter(VaultFilter::inFolder(work.id));
    const VaultItem filed = clickedNewItem();
    EXPECT_EQ(filed.folderId, work.id);
    EXPECT_EQ(filed.vaultId, team.id);

    // The menu: every kind, then a folder in the filter's vault.
    EXPECT_EQ(entriesOf(controlMenu()),
              QStringList({"Login", "Secure Note", "Card", "Identity", "—", "New Folder…"}));
    EXPECT_EQ(entry(controlMenu(), "New Folder…")->property("systemImage"), "folder.badge.plus");
    // The card filter is set to show that the kind picked in the menu wins over it.
    state->setFilter(VaultFilter::ofType(ItemType::card));
    entry(controlMenu(), "Identity")->trigger();
    EXPECT_EQ(state->editor()->item.type, ItemType::identity);
    state->setEditor(std::nullopt);
    state->setFilter(VaultFilter::inVault(team.id));
    entry(controlMenu(), "New Folder…")->trigger();
    ASSERT_TRUE(state->folderRequest());
    EXPECT_EQ(state->folderRequest()->vaultID, team.id);
    // No folder in the request means a new one is to be made, not an existing one edited.
    EXPECT_FALSE(state->folderRequest()->folder);
}

TEST_F(DetailColumnTests, TheDetailShowsTheSelectedItemOrSaysWhatToDo) {
    showMainView();
    EXPECT_FALSE(view->detail()->showsItem());
    EXPECT_EQ(view->detail()->emptyState()->systemImage(), "rectangle.on.rectangle");
    EXPECT_EQ(view->detail()->emptyState()->titleText()->text(), "No Item Selected");
    EXPECT_EQ(detailMessage(), "Press Ctrl+N to add your first item.");
    // Nothing is selected in either case; the message changes because the vault is no longer
    // empty.
    const VaultItem mail = storedLogin("Mail"), bank = storedLogin("Bank");
    EXPECT_EQ(detailMessage(), "Select an item to see its details.");

    state->setSelectedItemID(mail.id);
    // A QPointer, because the view is destroyed when the selection changes and the test checks
    // that it became null.
    QPointer<ItemDetailView> first = view->detail()->detailView();
    ASSERT_TRUE(first);
    EXPECT_FALSE(view->detail()->emptyState());
    // At most 720 wide, centred.
    view->resize(1600, 700);
    // The new geometry is read only after the pending layout events have run.
    QApplication::processEvents();
    EXPECT_EQ(first->width(), VaultDetail::maximumDetailWidth);
    EXPECT_EQ(first->geometry().center().x(), view->detail()->rect().center().x());

    // Another item gets a detail of its own; a selection the engine lacks shows the empty state.
    state->setSelectedItemID(bank.id);
    settleEvents();
    EXPECT_FALSE(first);
    ASSERT_TRUE(view->detail()->detailView());
    state->setSelectedItemID("no-such-item");
    EXPECT_FALSE(view->detail()->showsItem());

    // An item deleted on another device turns the column empty at the next sync; the selection stays.
    state->setSelectedItemID(mail.id);
    // A second engine with storage of its own plays the other device. Its deletion reaches this
    // vault only through the sync two lines on.
    std::unique_ptr<VaultClient> other = unlockedEngine(secondDeviceStorage());
    awaitTask(other->deleteItem(mail.id));
    awaitTask(vault().sync());
    EXPECT_FALSE(view->detail()->showsItem());
    EXPECT_EQ(state->selectedItemID(), mail.id);
}

// The name holds tags and an entity, so a title drawn as rich text would lose the tags and turn
// the entity into a plain ampersand. The title has to keep each character as typed.
TEST_F(DetailColumnTests, TheDetailsDeleteAsksThroughTheMainViewAndShowsAMarkupNameAsText) {
    const VaultItem marked = storedLogin("<b>Bank</b> &amp; <img src=x>");
    showMainView();
    state->setSelectedItemID(marked.id);
    ItemDetailView* detail = view->detail()->detailView();
    ASSERT_TRUE(detail);
    detail->findChild<QAbstractButton*>("detail.delete")->click();
    QPointer<AlertDialog> box = view->itemConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), "mainView.deleteItem");
    EXPECT_TRUE(box->windowModality() == Qt::WindowModal);
    EXPECT_EQ(box->title(), "Delete \u201C<b>Bank</b> &amp; <img src=x>\u201D?");
    EXPECT_EQ(box->findChild<GlassText*>("confirm.title")->text(), box->title()); // drawn as plain text
    EXPECT_EQ(box->message(), "This removes it from every device. It cannot be undone.");
    // The bundled warning symbol, in each scheme's warning colour, stands in for the platform's icon.
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage image = Gallery::shoot(*box, "screens-detail-delete-confirmation", scheme);
        // The expected colour is looked up under the current scheme, so the scheme of the shot is
        // put in force for the comparison.
        const ScopedAppearance appearance(scheme);
        const QWidget* symbol = box->findChild<QWidget*>("confirm.symbol");
        ASSERT_TRUE(symbol);
        // A point in the filled part of the symbol, left of its middle and low down, mapped to the
        // dialog because the image is of the whole dialog. In a symbol 20 wide and 20 high it
        // would be (6, 15).
        const QPointF inside =
            symbol->mapTo(box.data(), QPointF(symbol->width() * 0.3, symbol->height() * 0.75));
        const QColor fill = pixelAt(image, inside);
        EXPECT_TRUE(colorsNear(fill, Glass::current(GlassToken::warning), 8)) << describe(fill).toStdString();
    }
    answer(box, "Cancel");
    EXPECT_FALSE(state->itemPendingDelete());
    EXPECT_TRUE(vault().item(marked.id));

    // Confirmed, the item goes and hands back the selection.
    detail->findChild<QAbstractButton*>("detail.delete")->click();
    // The second click opens a new confirmation, so it is fetched again instead of using box,
    // which pointed to the cancelled one.
    answer(view->itemConfirmation(), "Delete");
    ASSERT_TRUE(eventually([&] { return !vault().item(marked.id); }));
    // Unlike a deletion that arrives by sync, one confirmed here clears the selection.
    EXPECT_FALSE(state->selectedItemID());
}

TEST_F(DetailColumnTests, ASaveFromTheDetailsEditorRevealsTheSavedItem) {
    const VaultItem mail = storedLogin("Mail");
    storedLogin("Bank");
    showMainView();
    state->setSearch("mail");
    state->setSelectedItemID(mail.id);
    view->detail()->detailView()->findChild<QAbstractButton*>("detail.edit")->click();
    QDialog* editor = view->editorSheet();
    ASSERT_TRUE(editor);
    auto* name = editor->findChild<QLineEdit*>("editor.name");
    ASSERT_TRUE(name);
    // Typing has to replace the old name: with Mail still in it, the name would go on matching the
    // search, and the search would have no reason to give way.
    name->selectAll();
    QTest::keyClicks(name, "Post");
    editor->findChild<QAbstractButton*>("editor.save")->click();
    // The save goes on after the click, and the sheet closing is the sign to wait for before the
    // vault is read.
    ASSERT_TRUE(eventually([&] { return !view->editorSheet(); }));
    // The search that no longer matches gives way, so the saved item stays in sight and selected.
    EXPECT_EQ(vault().item(mail.id)->name, "Post");
    EXPECT_EQ(state->search(), "");
    EXPECT_EQ(state->selectedItemID(), mail.id);
}
