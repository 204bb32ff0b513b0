/*
 * Checks how the main window's state chooses what is shown and what is open. Filters are run over
 * a small sample to see which items they keep, how they are titled and which vault a new item
 * would go to. The state tests then use those filters: a new item takes its place from the current
 * one, and revealing an item replaces a filter that hides it. Signal spies tell values, which
 * announce real changes only, from requests, which announce each assignment.
 */
#include "AppTestPrinters.h"

#include "App/model/ItemTypeSymbols.h"
#include "App/model/MacState.h"
#include "QuiventraKit/model/Timestamp.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

VaultItem item(const QString& id, ItemType type = ItemType::login) {
    // The fixed time makes two calls with the same arguments give equal items, which the signal
    // test relies on when it sets the same pending deletion twice.
    return VaultItem(type, "Item " + id, id, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

VaultFolder folder(const QString& id, const QString& name, const QString& vaultID = "default") {
    // The vault is set after construction, since the constructor used here takes only the name and
    // the ID.
    VaultFolder result(name, id);
    result.vaultId = vaultID;
    return result;
}

// No editor, name sheet or pending deletion.
bool nothingOpen(const MacState& state) {
    return !state.editor() && !state.folderRequest() && !state.vaultRequest() && !state.itemPendingDelete() &&
           !state.folderPendingDelete() && !state.vaultPendingDelete();
}

// Reduces items to their IDs in list order, so a comparison checks the order as well as the
// contents.
QStringList ids(const QList<VaultItem>& items) {
    QStringList result;
    for (const VaultItem& entry : items)
        result.append(entry.id);
    return result;
}

// Items of every kind of filter: a favourite, a card in a folder of vault "work", an item whose
// folder was deleted, an item of a kind this client does not know.
struct Sample {
    // The second folder has no name, to show that the filter's title stays empty for it.
    QList<VaultFolder> folders{folder("f1", "Mail", "work"), folder("f2", "")};
    // The default vault is named "Default" here, yet its title is expected to be "My Vault": the
    // stored name is not used for it.
    QList<Vault> vaults{Vault("default", 0, "Default"), Vault("work", 1, "Work"), Vault("blank", 2, "")};
    QList<VaultItem> items;

    Sample() {
        VaultItem favourite = item("a");
        favourite.favorite = true;
        VaultItem card = item("b", ItemType::card);
        card.folderId = "f1";
        card.vaultId = "work";
        // Its folder ID matches none of the folders above, as after a deletion the item has not
        // caught up with.
        VaultItem orphan = item("c", ItemType::note);
        orphan.folderId = "gone";
        // A type built from a string, outside the named ones; it is kept as it is and is listed
        // under "Other".
        VaultItem odd = item("d", ItemType(QStringLiteral("passkey")));
        items = {favourite, card, orphan, odd};
    }
};

} // namespace

TEST(VaultFilter, KeepsTitlesAndPlacesByItsCase) {
    // Built once and shared by the cases, which only read it.
    const Sample sample;
    struct Case {
        VaultFilter filter;
        // "No Folder" keeps a, c and d: a and d have no folder, and the one c names is not in the
        // list. Only b sits in a folder that exists.
        QStringList kept;
        // An unnamed vault reads "Untitled Vault" and an unknown one "Vault"; an unnamed folder
        // stays empty and an unknown one reads "Folder".
        QString title;
        // A folder filter answers with its folder's vault, so f1 gives "work", while a folder that
        // is not in the list gives "default". A vault filter returns its own ID even if no such
        // vault exists, as "Work" shows.
        QString vaultID;
    } cases[] = {
        {VaultFilter::all(), {"a", "b", "c", "d"}, "All Items", "default"},
        {VaultFilter::favorites(), {"a"}, "Favorites", "default"},
        {VaultFilter::ofType(ItemType::card), {"b"}, "Cards", "default"},
        {VaultFilter::ofType(ItemType::login), {"a"}, "Logins", "default"},
        {VaultFilter::ofType(ItemType::note), {"c"}, "Secure Notes", "default"},
        {VaultFilter::ofType(ItemType::identity), {}, "Identities", "default"},
        {VaultFilter::ofType(ItemType(QStringLiteral("passkey"))), {"d"}, "Other", "default"},
        {VaultFilter::ofType(ItemType(QStringLiteral("Passkey"))), {}, "Other", "default"},
        {VaultFilter::inVault("work"), {"b"}, "Work", "work"},
        {VaultFilter::inVault("default"), {"a", "c", "d"}, "My Vault", "default"},
        {VaultFilter::inVault("blank"), {}, "Untitled Vault", "blank"},
        {VaultFilter::inVault("Work"), {}, "Vault", "Work"},
        {VaultFilter::inFolder("f1"), {"b"}, "Mail", "work"},
        {VaultFilter::inFolder("f2"), {}, "", "default"},
        {VaultFilter::inFolder("gone"), {"c"}, "Folder", "default"},
        {VaultFilter::noFolder(), {"a", "c", "d"}, "No Folder", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filter));
        EXPECT_EQ(ids(c.filter.apply(sample.items, sample.folders)), c.kept);
        EXPECT_EQ(c.filter.title(sample.folders, sample.vaults), c.title);
        EXPECT_EQ(c.filter.vaultID(sample.folders), c.vaultID);
    }
    // Without folders every item passes "No Folder".
    EXPECT_EQ(VaultFilter::noFolder().apply(sample.items, {}).size(), 4);
}

TEST(VaultFilter, IsEqualByCaseAndPayload) {
    EXPECT_EQ(VaultFilter(), VaultFilter::all());
    EXPECT_EQ(VaultFilter::inFolder("x"), VaultFilter::inFolder("x"));
    // The payload is the same "x", so only the case tells these two apart.
    EXPECT_NE(VaultFilter::inFolder("x"), VaultFilter::inVault("x"));
    EXPECT_NE(VaultFilter::inVault("x"), VaultFilter::inVault("y"));
    EXPECT_NE(VaultFilter::ofType(ItemType::card), VaultFilter::ofType(ItemType::note));
    // Equal filters must hash alike, or a lookup in a hashed container would miss them.
    EXPECT_EQ(qHash(VaultFilter::inVault("x")), qHash(VaultFilter::inVault("x")));
}

TEST(ItemTypeSymbols, TheOutlineSymbolDropsTheFilledForm) {
    EXPECT_EQ(outlineSymbol(ItemType::login), "key");
    EXPECT_EQ(outlineSymbol(ItemType::note), "note.text");
    EXPECT_EQ(outlineSymbol(ItemType::card), "creditcard");
    EXPECT_EQ(outlineSymbol(ItemType::identity), "person.text.rectangle");
    // An unknown type still gets a symbol, so a list row for it is not left without one.
    EXPECT_EQ(outlineSymbol(ItemType(QStringLiteral("passkey"))), "questionmark.square.dashed");
}

TEST(MacState, StartsOnAllItemsWithNothingOpen) {
    const MacState state;
    EXPECT_EQ(state.filter(), VaultFilter::all());
    EXPECT_FALSE(state.selectedItemID());
    EXPECT_TRUE(state.search().isEmpty());
    EXPECT_EQ(state.focusSearchTick(), 0);
    EXPECT_TRUE(nothingOpen(state));
}

TEST(MacState, ValuesAnnounceChangesAndRequestsEveryAssignment) {
    MacState state;
    QSignalSpy filters(&state, &MacState::filterChanged);
    QSignalSpy selections(&state, &MacState::selectedItemIDChanged);
    QSignalSpy deletions(&state, &MacState::itemPendingDeleteChanged);
    QSignalSpy editors(&state, &MacState::editorChanged);
    QSignalSpy folderSheets(&state, &MacState::folderRequestChanged);

    // The state already starts on all items, so this assignment is silent and only the next one
    // counts.
    state.setFilter(VaultFilter::all());
    state.setFilter(VaultFilter::favorites());
    state.setSelectedItemID(QString("a"));
    state.setSelectedItemID(QString("a"));
    state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item("a")));
    // A deletion request made anew for an equal item equals the first, so the second assignment
    // announces nothing.
    state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item("a")));
    EXPECT_EQ(filters.count(), 1);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_EQ(deletions.count(), 1);

    const EditorRequest first = EditorRequest::make(item("a"), false);
    const EditorRequest second = EditorRequest::make(item("a"), false);
    // Each make gives a new ID, unlike the deletion requests above.
    EXPECT_NE(first.id, second.id); // the same item, two requests
    state.setEditor(first);
    // Even the identical request is announced again, which gives 2 signals for the two
    // assignments.
    state.setEditor(first);
    // Nothing was open, and setting nothing still emits once.
    state.setFolderRequest(std::nullopt);
    EXPECT_EQ(editors.count(), 2);
    EXPECT_EQ(folderSheets.count(), 1);
}

TEST(MacState, ClearingWhatIsSensitiveKeepsTheFilterAndSelection) {
    MacState state;
    state.setFilter(VaultFilter::inFolder("f1"));
    state.setSelectedItemID(QString("a"));
    state.setSearch("bank");
    // Set to 3 so that a reset to the initial 0 would show.
    state.setFocusSearchTick(3);
    state.setEditor(EditorRequest::make(item("a"), false));
    state.setFolderRequest(MacFolderRequest::make(std::nullopt, "default"));
    state.setVaultRequest(MacVaultRequest::make(std::nullopt));
    state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item("a")));
    state.setFolderPendingDelete(MacDeleteRequest<VaultFolder>::make(folder("f1", "Mail")));
    state.setVaultPendingDelete(MacDeleteRequest<Vault>::make(Vault("work", 1, "Work")));

    // Empties the search text and all six open or pending requests; those can carry names and
    // contents of items.
    state.clearSensitive();
    EXPECT_TRUE(nothingOpen(state));
    EXPECT_TRUE(state.search().isEmpty());
    EXPECT_EQ(state.filter(), VaultFilter::inFolder("f1"));
    EXPECT_EQ(state.selectedItemID(), QString("a"));
    EXPECT_EQ(state.focusSearchTick(), 3);
}

TEST(MacState, ANewItemIsPlacedByTheFilterNotByItsType) {
    const QDateTime now = *Timestamp::date("2025-05-01T10:00:00.000Z");
    // The clock is passed in, so the new item's timestamps can be compared with exact text.
    MacState state([&] { return now; });
    const QList<VaultFolder> folders{folder("f1", "Mail", "work")};
    struct Case {
        // An absent filter places the item as the type filter does: no folder, not a favourite, in
        // the default vault.
        std::optional<VaultFilter> filter;
        std::optional<QString> folderId;
        bool favorite;
        QString vaultId;
    } cases[] = {
        {VaultFilter::favorites(), std::nullopt, true, "default"},
        {VaultFilter::ofType(ItemType::card), std::nullopt, false, "default"},
        {VaultFilter::inFolder("f1"), QString("f1"), false, "work"},
        {VaultFilter::inFolder("gone"), QString("gone"), false, "default"},
        {VaultFilter::inVault("work"), std::nullopt, false, "work"},
        {std::nullopt, std::nullopt, false, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filter));
        state.setFilter(c.filter);
        // Without this, newItem would only bring the open editor to the front, and the checks
        // below would read the request of the case before.
        state.setEditor(std::nullopt); // the editor of the case before closed
        state.newItem(ItemType::login, folders);
        ASSERT_TRUE(state.editor());
        const EditorRequest& request = *state.editor();
        EXPECT_TRUE(request.isNew);
        // Holds for the card filter too: the type comes from the argument, not from the filter.
        EXPECT_EQ(request.item.type, ItemType::login);
        EXPECT_TRUE(request.item.name.isEmpty());
        EXPECT_TRUE(request.item.login);
        EXPECT_EQ(request.item.id, request.item.id.toLower());
        EXPECT_EQ(request.item.id.size(), 36);
        EXPECT_FALSE(request.item.revision);
        EXPECT_EQ(request.item.createdAt, "2025-05-01T10:00:00.000Z");
        EXPECT_EQ(request.item.updatedAt, "2025-05-01T10:00:00.000Z");
        // The folder "gone" is not in the list, yet its ID is kept on the item; only the vault
        // falls back to "default".
        EXPECT_EQ(request.item.folderId, c.folderId);
        EXPECT_EQ(request.item.favorite, c.favorite);
        EXPECT_EQ(request.item.vaultId, c.vaultId);
    }
}

// As a document window does: whatever asks for an editor while one is open gets the open one, in
// front, and what was typed into it stays.
TEST(MacState, AnEditorAskedForWhileOneIsOpenComesToTheFrontInsteadOfAnother) {
    MacState state;
    QSignalSpy editors(&state, &MacState::editorChanged);
    QSignalSpy toFront(&state, &MacState::editorToFront);
    const EditorRequest open = EditorRequest::make(item("a"), false);
    state.openEditor(open);
    ASSERT_EQ(editors.count(), 1);
    EXPECT_EQ(toFront.count(), 0);

    state.openEditor(EditorRequest::make(item("b"), false));
    // Asks for an item of another type, and still the open request stays: its ID is unchanged, no
    // editor signal is added, and each of the two attempts emits one signal to come to the front.
    state.newItem(ItemType::card, {});
    ASSERT_TRUE(state.editor());
    EXPECT_EQ(state.editor()->id, open.id);
    EXPECT_EQ(editors.count(), 1);
    EXPECT_EQ(toFront.count(), 2);

    state.setEditor(std::nullopt); // the sheet closed
    // With nothing open the same call opens an editor, and the count of signals to the front stays
    // at 2.
    state.newItem(ItemType::card, {});
    ASSERT_TRUE(state.editor());
    EXPECT_EQ(state.editor()->item.type, ItemType::card);
    EXPECT_EQ(toFront.count(), 2);
}

TEST(MacState, RevealingAnItemShowsItUnderAFilterThatKeepsIt) {
    const Sample sample;
    MacState state;
    state.setSearch("mail");
    state.setFilter(VaultFilter::favorites());
    // Item b is no favourite, so the filter gives way to all items. The search is cleared as well,
    // since it could hide the item just the same.
    state.reveal(sample.items[1], sample.items, sample.folders); // hidden by favourites
    EXPECT_EQ(state.filter(), VaultFilter::all());
    EXPECT_EQ(state.selectedItemID(), QString("b"));
    EXPECT_TRUE(state.search().isEmpty());

    state.setFilter(VaultFilter::inVault("work"));
    // Item b is in the vault "work", so the filter already shows it and stays.
    state.reveal(sample.items[1], sample.items, sample.folders);
    EXPECT_EQ(state.filter(), VaultFilter::inVault("work"));

    state.setFilter(std::nullopt);
    state.reveal(sample.items[0], sample.items, sample.folders);
    EXPECT_FALSE(state.filter()); // absent stays absent when the item is shown
    // An item missing from the list is kept by no filter, so the state falls back to all items and
    // still selects it.
    state.reveal(item("elsewhere"), sample.items, sample.folders);
    EXPECT_EQ(state.filter(), VaultFilter::all());
    EXPECT_EQ(state.selectedItemID(), QString("elsewhere"));
}
