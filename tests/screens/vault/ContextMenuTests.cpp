/*
 * Checks the menu of a vault item: which entries it has, in which order, and what triggering them
 * does to the clipboard, the window state and the vault. Most cases skip the list: the fixture
 * fills a bare QMenu from an item, and the test compares its entries as strings or triggers one by
 * its title. Items for layout and copy checks exist only in memory, while those to be moved,
 * edited, marked or deleted are stored first. The last case sends the list a context menu event.
 */
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/screens/vault/ItemContextMenu.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

class ContextMenuTests : public MainWindowTest {
protected:
    // The ItemContextMenu is a temporary, gone before the menu is returned, so the entries have to
    // work without it. A test that uses several entries of one menu has to hold on to the pointer.
    std::unique_ptr<QMenu> menuFor(const VaultItem& item) {
        auto menu = std::make_unique<QMenu>();
        ItemContextMenu(*app, *state, item).addTo(*menu);
        return menu;
    }
    // In these strings a title in brackets is a copy entry with nothing to copy, a dash ends a
    // section, and a submenu is its title, a colon and its own entries.
    QStringList entriesFor(const VaultItem& item) { return entriesOf(*menuFor(item)); }
    VaultItem item(ItemType type, const QString& name) const {
        return VaultItem(std::move(type), name, VaultID::newID(), now);
    }
};

const QStringList common{"Edit…", "Add to Favorites", "—", "Delete…"};

} // namespace

// A login has the username and password entries even with no login data, but the one-time code
// entry only with a key: the empty key drops it, while the empty password merely puts its entry in
// brackets. A card without a number loses the whole section, dash included.
TEST_F(ContextMenuTests, LoginsAndCardsWithANumberHaveACopySectionAndOtherItemsStartWithEdit) {
    VaultItem full = item(ItemType::login, "Mail");
    full.login = LoginData("ann", "hunter2", {}, "JBSWY3DPEHPK3PXP");
    VaultItem bare = item(ItemType::login, "Bare");
    bare.login.reset();
    VaultItem emptyKey = item(ItemType::login, "Key");
    emptyKey.login = LoginData("ann", "", {}, "");
    VaultItem card = item(ItemType::card, "Visa");
    card.card->number = "4111111111111111";

    const struct {
        VaultItem item;
        QStringList copySection;
    } cases[] = {
        {full, {"Copy Username", "Copy Password", "Copy One-Time Code", "—"}},
        {bare, {"[Copy Username]", "[Copy Password]", "—"}},
        {emptyKey, {"Copy Username", "[Copy Password]", "—"}},
        {card, {"Copy Card Number", "—"}},
        {item(ItemType::card, "No number"), {}},
        {item(ItemType::note, "Diary"), {}},
        {item(ItemType::identity, "Me"), {}},
        {item(ItemType(QString("passkey")), "Other"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entriesFor(c.item), c.copySection + common) << c.item.name.toStdString();

    const std::unique_ptr<QMenu> menu = menuFor(full);
    EXPECT_EQ(entry(*menu, "Copy Username")->property("systemImage"), "person");
    EXPECT_EQ(entry(*menu, "Copy Password")->property("systemImage"), "key");
    EXPECT_EQ(entry(*menu, "Copy One-Time Code")->property("systemImage"), "clock");
    EXPECT_EQ(entry(*menu, "Edit…")->property("systemImage"), "pencil");
    EXPECT_TRUE(entry(*menu, "Delete…")->property("destructive").toBool());
    // The flag of the item handed in decides the entry, as neither copy is stored.
    VaultItem favorite = full;
    favorite.favorite = true;
    const std::unique_ptr<QMenu> favoriteMenu = menuFor(favorite);
    EXPECT_EQ(entry(*favoriteMenu, "Remove from Favorites")->property("systemImage"), "star.slash");
}

// Each menu dies at the end of its statement and the checks do not wait, so a copy has to be
// complete when trigger() returns.
TEST_F(ContextMenuTests, CopyEntriesCopyThroughTheAppModelWithTheirLabels) {
    VaultItem login = item(ItemType::login, "Mail");
    login.login = LoginData("ann", "hunter2");
    VaultItem card = item(ItemType::card, "Visa");
    card.card->number = "4111111111111111";
    entry(*menuFor(login), "Copy Username")->trigger();
    EXPECT_EQ(toastText(), "Username copied");
    EXPECT_EQ(pasteboard.text(u"text/plain"), "ann");
    entry(*menuFor(login), "Copy Password")->trigger();
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");
    entry(*menuFor(card), "Copy Card Number")->trigger();
    EXPECT_EQ(toastText(), "Card number copied · clears in 30 s");
    EXPECT_EQ(pasteboard.text(u"text/plain"), "4111111111111111");
}

TEST_F(ContextMenuTests, MoveToVaultListsTheOtherVaultsAndRevealsTheMovedCopy) {
    const VaultItem mail = storedOfType(ItemType::note, "Mail");
    EXPECT_EQ(entriesFor(mail), common); // one vault: nothing to move to
    const Vault work = createdVault("Work");
    // A vault with an empty name is listed as Untitled Vault, here ahead of Work although it was
    // added later.
    serverVault("");
    EXPECT_EQ(entriesFor(mail), QStringList({"Edit…", "Add to Favorites",
                                             "Move to Vault: Untitled Vault, Work", "—", "Delete…"}));
    VaultItem plan(ItemType::note, "Plan", VaultID::newID(), now);
    plan.vaultId = work.id;
    const VaultItem inWork = stored(plan);
    // Index 2 is the move entry: a note has no copy section, so Edit… is 0 and Add to Favorites is
    // 1.
    EXPECT_EQ(entriesFor(inWork)[2], "Move to Vault: My Vault, Untitled Vault");

    // The moved copy is selected and shown: the search empties and a hiding filter gives way.
    showMainView();
    // The filter shows mail where it is now but would hide it once in Work.
    state->setFilter(VaultFilter::inVault(Vault::defaultID()));
    state->setSearch("mail");
    const std::unique_ptr<QMenu> menu = menuFor(mail);
    QMenu* move = menu->findChild<QMenu*>("itemMenu.move");
    ASSERT_TRUE(move);
    entry(*move, "Work")->trigger();
    ASSERT_TRUE(eventually([&] { return toastText() == "Moved to Work"; }));
    // The moved copy has an ID of its own, so it is found through the selection and not through
    // mail.id.
    EXPECT_FALSE(vault().item(mail.id));
    ASSERT_TRUE(state->selectedItemID());
    EXPECT_EQ(vault().item(*state->selectedItemID())->vaultId, work.id);
    EXPECT_EQ(state->search(), "");
    EXPECT_EQ(state->filter(), VaultFilter::all());
}

TEST_F(ContextMenuTests, EditFavouriteAndDeleteGoThroughTheWindowStateAndTheAppModel) {
    const VaultItem mail = storedLogin("Mail");
    showMainView();
    entry(*menuFor(mail), "Edit…")->trigger();
    ASSERT_TRUE(state->editor());
    EXPECT_EQ(state->editor()->item.id, mail.id);
    EXPECT_FALSE(state->editor()->isNew);
    EXPECT_TRUE(view->editorSheet());
    state->setEditor(std::nullopt);

    // Twice at once flips the mark once.
    const std::unique_ptr<QMenu> menu = menuFor(mail);
    // Both triggers come from a menu built while the item was no favorite. If each flipped the
    // mark, it would go from false to true and back to false.
    entry(*menu, "Add to Favorites")->trigger();
    entry(*menu, "Add to Favorites")->trigger();
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_TRUE(vault().item(mail.id)->favorite);

    // Delete… only asks; the main window confirms.
    entry(*menuFor(mail), "Delete…")->trigger();
    ASSERT_TRUE(state->itemPendingDelete());
    EXPECT_EQ(state->itemPendingDelete()->subject.id, mail.id);
    ASSERT_TRUE(view->itemConfirmation());
    EXPECT_TRUE(vault().item(mail.id));
}

TEST_F(ContextMenuTests, TheListOpensTheMenuOfTheRowUnderThePointerWithoutSelectingIt) {
    storedLogin("A");
    storedLogin("B");
    showMainView();
    ItemListView& rows = *view->itemList()->view();
    const QPoint point = rows.visualRect(rows.listModel().index(1)).center();
    // The click and the context menu event are sent separately; the click is there because it is
    // what could select the row.
    QTest::mouseClick(rows.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, rows.viewport()->mapToGlobal(point));
    QApplication::sendEvent(rows.viewport(), &event);
    // The menu is looked up after sendEvent has returned, so the list must open it without
    // blocking.
    auto* menu = rows.findChild<QMenu*>("itemMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(entriesOf(*menu).first(), "Copy Username");
    menu->close();
    EXPECT_EQ(state->selectedItemID(), std::nullopt);
}
