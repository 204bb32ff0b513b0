/*
 * Drives the item list through the shared window state and through key and mouse events, then
 * checks the header, the rows, the empty state and the editor request. A test shows the main view
 * before it uses the accessors, because they reach the list through the view that showMainView()
 * creates. Changes are checked in both directions: a value set on the state must show in the
 * widgets, and input on the widgets must land in the state. Two tests also look at how a change
 * arrives, one by counting model signals and one by recording painted rows.
 */
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/SymbolButton.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListRow.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/ListSearchField.h"

#include <QSignalSpy>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The list's row delegate, noting the rows it paints.
class CountingRow : public ItemListRow {
public:
    using ItemListRow::ItemListRow;
    // Mutable because paint() is const in the delegate interface. A row painted twice is appended
    // twice, so the list tells one repaint from two.
    mutable QList<int> painted;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painted.append(index.row());
        ItemListRow::paint(painter, option, index);
    }
};

class ItemListTests : public MainWindowTest {
protected:
    ItemListColumn& list() const { return *view->itemList(); }
    ItemListView& rows() const { return *list().view(); }
    ItemListModel& model() const { return list().model(); }

    // Keeps the model's own order, so comparing with a fixed list checks the sorting as well as
    // the content.
    QStringList listedNames() const {
        QStringList names;
        for (const VaultItem& item : model().items())
            names.append(item.name);
        return names;
    }
    // The vault tag of each listed row, "-" for none.
    QStringList listedTags() const {
        QStringList tags;
        // A role without a value converts to an empty string, so a missing tag and an empty one
        // both read as "-".
        for (int row = 0; row < model().rowCount(); ++row)
            tags.append(model().index(row).data(ItemListModel::VaultTagRole).toString().isEmpty()
                            ? "-"
                            : model().index(row).data(ItemListModel::VaultTagRole).toString());
        return tags;
    }
    struct Shown {
        QString systemImage, title, message, action;
    };
    // Parts that are absent come back as empty strings: all four when the list shows no empty
    // state, the message or the action when the empty state has none.
    Shown emptyStateShown() const {
        GlassEmptyState* empty = list().emptyState();
        if (!empty)
            return {};
        auto* button = empty->findChild<GlassButton*>("list.emptyAction");
        return {empty->systemImage(), empty->titleText()->text(),
                empty->messageText() ? empty->messageText()->text() : QString(),
                button ? button->text() : QString()};
    }
    // The key goes straight to the given widget, by default the list, whichever widget has the
    // focus.
    void press(int key, QWidget* target = nullptr) {
        QTest::keyClick(target ? target : &rows(), Qt::Key(key));
    }
    // visualRect() answers in viewport coordinates, so clicks at this point have to be sent to
    // rows().viewport() and not to the view itself.
    QPoint centreOfRow(int row) const { return rows().visualRect(model().index(row)).center(); }
};

} // namespace

TEST_F(ItemListTests, TheHeaderNamesTheFilterAndCountsTheListedItems) {
    storedLogin("Mail");
    storedOfType(ItemType::card, "Visa");
    storedOfType(ItemType::note, "Diary");
    showMainView();
    EXPECT_EQ(list().title(), "All Items");
    EXPECT_EQ(list().countText(), "3 items");
    // Stored as Mail, Visa, Diary but listed by name, with the three types mixed.
    EXPECT_EQ(listedNames(), QStringList({"Diary", "Mail", "Visa"}));
    state->setFilter(VaultFilter::ofType(ItemType::card));
    EXPECT_EQ(list().title(), "Cards");
    EXPECT_EQ(list().countText(), "1 item");
    state->setFilter(VaultFilter::ofType(ItemType::identity));
    // Zero takes the plural like three does; one alone reads "item".
    EXPECT_EQ(list().countText(), "0 items");
    EXPECT_TRUE(list().emptyState());
    EXPECT_EQ(find<GlassTitleLabel>("list.title")->text(), "Identities");

    // A row is known by "item." and its id, as a model role and as its accessible name.
    state->setFilter(VaultFilter::all());
    const VaultItem& first = model().itemAt(0);
    EXPECT_EQ(model().index(0).data(ItemListModel::IdentifierRole), "item." + first.id);
    EXPECT_EQ(model().index(0).data(Qt::AccessibleTextRole), "item." + first.id);
    EXPECT_EQ(rows().sizeHintForRow(0), ItemListRow::rowHeight());
}

TEST_F(ItemListTests, EachEmptyListShowsTheStateAndActionThatFit) {
    showMainView();
    // Reads the empty state anew at each call, in the order image, title, message, action. So
    // shown()[0] is the image and shown()[1] the title.
    const auto shown = [&] {
        const Shown s = emptyStateShown();
        return QStringList({s.systemImage, s.title, s.message, s.action});
    };
    EXPECT_EQ(shown(),
              QStringList({"lock.shield", "Your Vault Is Empty",
                           "Add your first login, note, card or identity. It is encrypted on this computer "
                           "before it syncs.",
                           "New Login"}));
    state->setFilter(VaultFilter::ofType(ItemType::card));
    EXPECT_EQ(shown()[1], "Your Vault Is Empty"); // under every filter while the vault holds nothing
    // While the vault holds nothing, the action offers a login even under the cards filter. The
    // same filter gives a card further down, once another item exists.
    list().emptyState()->findChild<GlassButton*>("list.emptyAction")->click();
    ASSERT_TRUE(state->editor());
    EXPECT_EQ(state->editor()->item.type, ItemType::login);
    EXPECT_TRUE(state->editor()->isNew);
    state->setEditor(std::nullopt);

    const Vault team = createdVault("Team");
    storedLogin("Mail");
    // The login just stored went to the default vault. The vault is no longer empty as a whole,
    // yet the cards filter set above still lists nothing, and so will the one for Team.
    EXPECT_EQ(shown(), QStringList({"creditcard", "Nothing Here Yet", "No items in this list.", "New Card"}));
    list().emptyState()->findChild<GlassButton*>("list.emptyAction")->click();
    EXPECT_EQ(state->editor()->item.type, ItemType::card);
    state->setEditor(std::nullopt);
    state->setFilter(VaultFilter::favorites());
    EXPECT_EQ(shown(), QStringList({"star", "No Favorites", "Star an item to keep it close.", "New Login"}));
    state->setFilter(VaultFilter::ofType(ItemType(QString("passkey"))));
    // A type made from the string "passkey" gets the question mark symbol, and its action falls
    // back to a new login, as the click below confirms.
    EXPECT_EQ(shown(), QStringList({"questionmark.square.dashed", "Nothing Here Yet",
                                    "No items in this list.", "New Login"}));
    list().emptyState()->findChild<GlassButton*>("list.emptyAction")->click();
    EXPECT_EQ(state->editor()->item.type, ItemType::login);
    state->setFilter(VaultFilter::inVault(team.id));
    EXPECT_EQ(shown()[0], "archivebox");
    EXPECT_EQ(list().title(), "Team");
    state->setSearch("  nothing like it\t");
    // The Team filter is still set, but a search takes over title and message. The quoted text has
    // lost its outer blanks, and there is no action to offer.
    EXPECT_EQ(shown(), QStringList({"magnifyingglass", "No Results",
                                    "Nothing in your vaults matches \u201Cnothing like it\u201D.", ""}));
    EXPECT_EQ(list().title(), "Search");
    EXPECT_EQ(list().countText(), "0 items");
}

TEST_F(ItemListTests, SearchingListsMatchesFromEveryVaultWithTheirVaultNames) {
    const Vault team = createdVault("Team");
    storedLogin("Mail", "ann@mail.example");
    storedLogin("Mail admin", "root", team.id);
    storedLogin("Bank");
    MainView& main = showMainView();
    state->setFilter(VaultFilter::inVault(team.id));
    EXPECT_EQ(listedTags(), QStringList({"-"})); // a vault's own list names no vault

    ListSearchField* search = main.itemList()->searchField();
    EXPECT_EQ(search->objectName(), "list.search");
    EXPECT_EQ(search->placeholderText(), "Search");
    EXPECT_TRUE(search->shortcutHint()->isVisibleTo(search));
    EXPECT_EQ(search->shortcutHint()->text(), "Ctrl+F");
    QTest::keyClicks(search, "mail");
    EXPECT_EQ(state->search(), "mail");
    EXPECT_EQ(list().title(), "Search");
    // "Mail" lies outside the filtered Team vault and is still found, so the search does not stop
    // at the filter. "Bank" matches neither by name nor by its username "ann".
    EXPECT_EQ(listedNames(), QStringList({"Mail", "Mail admin"}));
    EXPECT_EQ(listedTags(), QStringList({"-", "Team"}));
    EXPECT_TRUE(search->clearButton()->isVisibleTo(search));
    EXPECT_EQ(search->clearButton()->accessibleName(), "Clear search");
    EXPECT_FALSE(search->shortcutHint()->isVisibleTo(search));

    // Every word must match; the engine gets the text as typed.
    state->setSearch(" mail   ADMIN ");
    EXPECT_EQ(listedNames(), QStringList({"Mail admin"}));
    // The box keeps the blanks as they were set; splitting the text into words is left to the
    // matching.
    EXPECT_EQ(search->text(), " mail   ADMIN ");

    // Blank text is no search: the filter's items and title come back, the clear button stays.
    state->setSearch("  \t");
    EXPECT_EQ(list().title(), "Team");
    EXPECT_EQ(listedNames(), QStringList({"Mail admin"}));
    EXPECT_TRUE(search->clearButton()->isVisibleTo(search));
    search->clearButton()->click();
    EXPECT_EQ(state->search(), "");
    EXPECT_TRUE(search->shortcutHint()->isVisibleTo(search));

    // Find puts the cursor into the search box.
    rows().setFocus();
    // The request is a counter, so a second Find is again a change of value. The list takes the
    // focus first, so that the check below proves a move.
    state->setFocusSearchTick(state->focusSearchTick() + 1);
    EXPECT_TRUE(search->hasFocus());
}

TEST_F(ItemListTests, ArrowKeysMoveTheSelectionAndReturnOpensTheEditor) {
    const VaultItem a = storedLogin("A"), b = storedLogin("B"), c = storedLogin("C");
    showMainView();
    rows().setFocus();
    // With nothing selected, Down begins at the first row; further below, Up begins at the last.
    press(Qt::Key_Down);
    EXPECT_EQ(state->selectedItemID(), a.id);
    press(Qt::Key_Up);
    EXPECT_EQ(state->selectedItemID(), a.id); // the first stays
    // From A the first two presses reach B and C, and the third has nowhere to go.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(state->selectedItemID(), c.id); // the last stays
    // The view's own selection must follow the state: C is row 2.
    EXPECT_EQ(rows().selectionModel()->selectedIndexes().value(0).row(), 2);
    state->setSelectedItemID(std::nullopt);
    press(Qt::Key_Up);
    EXPECT_EQ(state->selectedItemID(), c.id);
    press(Qt::Key_Left);
    EXPECT_EQ(state->selectedItemID(), c.id);

    // A selection the list does not show counts as none.
    state->setFilter(VaultFilter::ofType(ItemType::card));
    // C was selected before the filter changed and is not among the cards, so Down starts at the
    // first listed row instead of counting on from C.
    storedOfType(ItemType::card, "Visa");
    const QString visa = model().itemAt(0).id;
    press(Qt::Key_Down);
    EXPECT_EQ(state->selectedItemID(), visa);
    state->setFilter(VaultFilter::all());

    // Return opens the engine's copy of the selected item.
    state->setSelectedItemID(b.id);
    VaultItem renamed = b;
    renamed.name = "B renamed";
    stored(renamed);
    press(Qt::Key_Return);
    ASSERT_TRUE(state->editor());
    // The local b still carries the old name, so the request must hold the item as stored by now.
    // It counts as an existing item, hence isNew is false.
    EXPECT_EQ(state->editor()->item.name, "B renamed");
    EXPECT_FALSE(state->editor()->isNew);
    state->setEditor(std::nullopt);

    // Without a selection, or from the search box, Return opens nothing.
    state->setSelectedItemID(std::nullopt);
    press(Qt::Key_Return);
    EXPECT_FALSE(state->editor());
    // A is selected on purpose: with a valid selection, an empty editor request can be put down to
    // the key coming from the search box.
    state->setSelectedItemID(a.id);
    list().searchField()->setFocus();
    press(Qt::Key_Return, list().searchField());
    EXPECT_FALSE(state->editor());
}

TEST_F(ItemListTests, AClickSelectsARowAndADoubleClickOpensTheEditor) {
    storedLogin("A");
    const VaultItem b = storedLogin("B");
    showMainView();
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, centreOfRow(1));
    EXPECT_EQ(state->selectedItemID(), b.id);
    EXPECT_TRUE(rows().hasFocus());
    // One click selects and takes the focus but leaves the editor closed.
    EXPECT_FALSE(state->editor());
    // Below the rows a click keeps the selection.
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, QPoint(10, rows().viewport()->height() - 4));
    EXPECT_EQ(state->selectedItemID(), b.id);
    // A double click is a press and release, then the second press as a double click.
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, centreOfRow(0));
    QTest::mouseDClick(rows().viewport(), Qt::LeftButton, {}, centreOfRow(0));
    ASSERT_TRUE(state->editor());
    EXPECT_EQ(state->editor()->item.name, "A");
    EXPECT_EQ(state->selectedItemID(), model().itemAt(0).id);
}

TEST_F(ItemListTests, OneChangedItemMovesOnlyItsOwnRow) {
    const VaultItem anna = storedLogin("Anna"), mail = storedLogin("Mail"), zed = storedLogin("Zed");
    showMainView();
    // Spying starts once the view is shown, so the first filling of the list is not counted. Each
    // takeFirst() below reads a signal and also removes it, which brings that count back to zero
    // for the next step.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);

    const VaultItem bank = storedLogin("Bank");
    EXPECT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. Bank sorts between Anna at 0 and Mail, so
    // it arrives at row 1.
    EXPECT_EQ(inserted.takeFirst().at(1).toInt(), 1);
    EXPECT_EQ(listedNames(), QStringList({"Anna", "Bank", "Mail", "Zed"}));

    VaultItem edited = mail;
    edited.notes = "new notes";
    stored(edited);
    EXPECT_EQ(changed.count(), 1);
    // Argument 0 of dataChanged is the top left index. Mail has moved from row 1 to row 2 since
    // Bank came in.
    EXPECT_EQ(changed.takeFirst().at(0).value<QModelIndex>().row(), 2);

    // Renamed to the top: its old row goes, its new one comes.
    VaultItem renamed = zed;
    renamed.name = "Aaron";
    stored(renamed);
    EXPECT_EQ(listedNames(), QStringList({"Aaron", "Anna", "Bank", "Mail"}));
    // Aaron's arrival is the one insertion counted here, as Bank's signal was taken out above.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);

    // Under a filter, an item that stops matching leaves and one that starts matching joins.
    state->setFilter(VaultFilter::favorites());
    // Cleared after the filter change, so that whatever the switch itself does to the model does
    // not count against the saves that follow.
    resets.clear();
    VaultItem starred = *vault().item(anna.id);
    starred.favorite = true;
    stored(starred);
    EXPECT_EQ(listedNames(), QStringList({"Anna"}));
    EXPECT_EQ(resets.count(), 0);
    // Read from the engine again, because the save of the starred item has replaced the copy that
    // anna holds.
    VaultItem unstarred = *vault().item(anna.id);
    unstarred.favorite = false;
    stored(unstarred);
    EXPECT_TRUE(listedNames().isEmpty());

    state->setFilter(VaultFilter::all());
    resets.clear();
    awaitTask(vault().deleteItem(bank.id));
    EXPECT_EQ(listedNames(), QStringList({"Aaron", "Anna", "Mail"}));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list().countText(), "3 items");
}

// The rows are drawn again only where they change: a search keystroke lists the rows anew and paints
// each once, and the focus ring moving paints the rows it leaves and reaches.
TEST_F(ItemListTests, AChangePaintsOnlyTheRowsItTouchesOnce) {
    // The names are in alphabetical order, so Alpha is row 0 and Hotel row 7.
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"})
        storedLogin(name);
    showMainView();
    // setItemDelegate() does not take ownership, so the view is passed as parent to delete the
    // delegate. The callback repeats the ring test against the view's focusedRow().
    auto* counting =
        new CountingRow([view = &rows()](int row) { return view->focusedRow() == row; }, &rows());
    rows().setItemDelegate(counting);
    // Every update asked for (and the delayed layout of new rows) painted.
    const auto settle = [] {
        // Handling one event can post another, such as a layout that then asks for a repaint, so a
        // single pass could stop too early.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    };
    // Settles before clearing, so paints still pending from earlier steps are not charged to the
    // change. The result is sorted because paint order does not matter, but duplicates stay and
    // make a row painted twice fail the comparison.
    const auto paintedBy = [&](const std::function<void()>& change) {
        settle();
        counting->painted.clear();
        change();
        settle();
        QList<int> painted = counting->painted;
        std::sort(painted.begin(), painted.end());
        return painted;
    };

    EXPECT_EQ(paintedBy([&] { QTest::keyClick(list().searchField(), Qt::Key_O); }),
              QList<int>({0, 1, 2, 3, 4})); // Bravo, Echo, Foxtrot, Golf, Hotel
    // Deleting the "o" empties the search, and the eight rows come back, each painted once.
    EXPECT_EQ(paintedBy([&] { QTest::keyClick(list().searchField(), Qt::Key_Backspace); }),
              QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));

    // The ring moving from the selected row to the first once nothing is selected.
    rows().setFocus(Qt::TabFocusReason);
    // Row 1 is Bravo. Dropping the selection should touch two rows: 1, which loses its mark and
    // the ring, and 0, which gains the ring. The start is asserted first, since the painted rows
    // would prove nothing if the ring began elsewhere.
    state->setSelectedItemID(model().itemAt(1).id);
    ASSERT_EQ(rows().focusedRow(), 1);
    EXPECT_EQ(paintedBy([&] { state->setSelectedItemID(std::nullopt); }), QList<int>({0, 1}));
}
