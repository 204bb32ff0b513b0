/*
 * Checks the main window's sidebar: its rows with their symbols and badges, the menus for renaming
 * and deleting, the buttons for adding, the lock button and the sync card. The tests put vaults,
 * folders and items into the engine, show the main view and then read the widgets or click them.
 * Rows and buttons mostly act by changing the shared state's filter or leaving a request in it, so
 * the tests look there for the result and clear a request before they cause the next one. The sync
 * card tests replace the fixture's app before the view is shown, as the view is built on it.
 */
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/design/GlassIconButton.h"
#include "App/screens/vault/SidebarAddLabel.h"
#include "App/screens/vault/SyncStatusCard.h"
#include "App/screens/vault/VaultSidebar.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

using SidebarTests = MainWindowTest;

// Each row of the sidebar as "title symbol badge", and "*" before the active one.
QStringList rowsOf(const VaultSidebar& sidebar) {
    // Rows come in the order of filters(), so comparing the result with a list checks the order
    // too. A row without a badge would read "none", which keeps it apart from a badge of "0". The
    // object name is checked on the way because widgets are looked up by names such as "sidebar.My
    // Vault".
    QStringList rows;
    for (const VaultFilter& filter : sidebar.filters()) {
        const GlassNavRow* row = sidebar.row(filter);
        EXPECT_EQ(row->objectName(), "sidebar." + row->text());
        rows.append((row->isActive() ? "*" : "") + row->text() + " " + row->systemImage() + " " +
                    row->badge().value_or("none"));
    }
    return rows;
}

} // namespace

TEST_F(SidebarTests, AnEmptyVaultListsEveryRowWithABadgeOfZero) {
    MainView& main = showMainView();
    // With nothing stored, the default vault, the four item types and No Folder still have rows,
    // and a count of zero is shown as "0" instead of leaving the badge out.
    EXPECT_EQ(rowsOf(*main.sidebar()),
              QStringList({"*All Items square.grid.2x2 0", "Favorites star 0", "My Vault lock 0",
                           "Logins key 0", "Secure Notes note.text 0", "Cards creditcard 0",
                           "Identities person.text.rectangle 0", "No Folder tray 0"}));
    EXPECT_TRUE(find<SidebarAddLabel>("sidebar.newVault"));
    EXPECT_TRUE(find<SidebarAddLabel>("sidebar.newFolder"));
    auto* lock = find<GlassIconButton>("toolbar.lock");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->toolTip(), "Lock the vault (Ctrl+L)");
    EXPECT_EQ(lock->accessibleName(), "Lock");
    Gallery::shoot(*main.sidebar(), "sidebar-empty", ColorScheme::dark);
}

TEST_F(SidebarTests, RowsCountWhatTheirFilterShowsAndFollowTheFilter) {
    const Vault team = createdVault("Team");
    serverVault("");
    const VaultFolder work = storedFolder("Work", team.id);
    // This folder is there only to be deleted again below, once Orphan lies in it.
    const VaultFolder gone = storedFolder("Gone");
    storedLogin("Mail");
    storedLogin("Roadmap", "ann", team.id, work.id);
    storedLogin("Orphan", "ann", "default", gone.id);
    VaultItem card(ItemType::card, "Visa", VaultID::newID(), now);
    card.favorite = true;
    stored(card);
    awaitTask(vault().deleteFolder(gone.id)); // the engine takes the folder off its item
    VaultItem stray(ItemType::note, "Stray", VaultID::newID(), now);
    // No folder has this id. The item must not drop out of the folder rows' counts, so it is
    // expected under No Folder.
    stray.folderId = "no-such-folder";
    stored(stray);

    MainView& main = showMainView();
    // Having no filter at all must mark All Items as the active row, just as at the start.
    state->setFilter(std::nullopt);
    // The five items are Mail, Roadmap, Orphan, Visa and Stray. All but Roadmap lie in the default
    // vault, hence 4 for My Vault and 1 for Team. The same four are under No Folder: Orphan since
    // its folder was deleted, Stray since its folder is unknown. Mail, Roadmap and Orphan make 3
    // logins.
    EXPECT_EQ(rowsOf(*main.sidebar()),
              QStringList({"*All Items square.grid.2x2 5", "Favorites star 1", "My Vault lock 4",
                           "Untitled Vault archivebox 0", "Team archivebox 1", "Logins key 3",
                           "Secure Notes note.text 1", "Cards creditcard 1",
                           "Identities person.text.rectangle 0", "Work folder 1", "No Folder tray 4"}));

    sidebarRow("Team")->click();
    EXPECT_EQ(state->filter(), VaultFilter::inVault(team.id));
    EXPECT_TRUE(sidebarRow("Team")->isActive());
    EXPECT_FALSE(sidebarRow("All Items")->isActive());
    // The active row draws the filled form of its symbol.
    EXPECT_EQ(sidebarRow("Team")->shownSymbol(), "archivebox.fill");

    // Counts follow the engine, and renamed folders their new name.
    storedLogin("Bank", "ann", team.id);
    // Roadmap and Bank. Nothing tells the sidebar to refresh between saving the item and reading
    // the badge.
    EXPECT_EQ(sidebarRow("Team")->badge(), "2");
    // The copy keeps the folder's id, so saving it renames Work instead of adding a folder, and
    // Roadmap stays inside: the badge under the new title is still 1.
    VaultFolder renamed = work;
    renamed.name = "Plans";
    awaitTask(vault().saveFolder(renamed));
    EXPECT_FALSE(sidebarRow("Work"));
    EXPECT_EQ(sidebarRow("Plans")->badge(), "1");
    Gallery::shoot(*main.sidebar(), "sidebar-filled", ColorScheme::light);
    Gallery::shoot(*main.sidebar(), "sidebar-filled", ColorScheme::dark);
}

TEST_F(SidebarTests, VaultsOtherThanTheDefaultAndFoldersAreRenamedAndDeletedFromTheirMenus) {
    const Vault team = createdVault("Team");
    const VaultFolder work = storedFolder("Work", team.id);
    MainView& main = showMainView();
    VaultSidebar& sidebar = *main.sidebar();

    // Rows that can be neither renamed nor deleted get a null menu: the default vault, All Items
    // and No Folder.
    EXPECT_FALSE(sidebar.makeContextMenu(VaultFilter::inVault(Vault::defaultID())));
    EXPECT_EQ(sidebarRow("My Vault")->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_FALSE(sidebar.makeContextMenu(VaultFilter::all()));
    EXPECT_FALSE(sidebar.makeContextMenu(VaultFilter::noFolder()));

    // The test owns the menu it is given and triggers its entries without ever opening it.
    std::unique_ptr<QMenu> vaultMenu(sidebar.makeContextMenu(VaultFilter::inVault(team.id)));
    ASSERT_TRUE(vaultMenu);
    EXPECT_EQ(entriesOf(*vaultMenu), QStringList({"Rename…", "Delete…"}));
    EXPECT_EQ(entry(*vaultMenu, "Rename…")->property("systemImage"), "pencil");
    EXPECT_EQ(entry(*vaultMenu, "Delete…")->property("systemImage"), "trash");
    EXPECT_TRUE(entry(*vaultMenu, "Delete…")->property("destructive").toBool());
    // The entry puts a request with the vault into the state, where the test reads it. It is
    // cleared before the next entry is tried, so that each check sees only its own request.
    entry(*vaultMenu, "Delete…")->trigger();
    ASSERT_TRUE(state->vaultPendingDelete());
    EXPECT_EQ(state->vaultPendingDelete()->subject, team);
    state->setVaultPendingDelete(std::nullopt);
    entry(*vaultMenu, "Rename…")->trigger();
    ASSERT_TRUE(state->vaultRequest());
    EXPECT_EQ(state->vaultRequest()->vault, team);
    state->setVaultRequest(std::nullopt);

    // A renamed folder stays in its own vault; the request names the default one.
    std::unique_ptr<QMenu> folderMenu(sidebar.makeContextMenu(VaultFilter::inFolder(work.id)));
    entry(*folderMenu, "Rename…")->trigger();
    ASSERT_TRUE(state->folderRequest());
    EXPECT_EQ(state->folderRequest()->folder, work);
    EXPECT_EQ(state->folderRequest()->vaultID, Vault::defaultID());
    state->setFolderRequest(std::nullopt);
    entry(*folderMenu, "Delete…")->trigger();
    ASSERT_TRUE(state->folderPendingDelete());
    EXPECT_EQ(state->folderPendingDelete()->subject, work);
}

TEST_F(SidebarTests, NewFolderGoesIntoTheFilteredVaultAndNewVaultAsksForAName) {
    const Vault team = createdVault("Team");
    const VaultFolder work = storedFolder("Work", team.id);
    showMainView();
    // Clicks the add button, returns the vault named by the request and clears the request for the
    // next call. The request must hold no folder, which is what sets a new folder apart from a
    // rename.
    const auto proposedVault = [&] {
        find<SidebarAddLabel>("sidebar.newFolder")->click();
        EXPECT_TRUE(state->folderRequest());
        const QString id = state->folderRequest() ? state->folderRequest()->vaultID : QString();
        EXPECT_FALSE(state->folderRequest()->folder);
        state->setFolderRequest(std::nullopt);
        return id;
    };
    state->setFilter(VaultFilter::inVault(team.id));
    EXPECT_EQ(proposedVault(), team.id);
    // This filter names a folder and no vault, so the vault has to come from the folder: Work lies
    // in Team, and the new folder goes there too.
    state->setFilter(VaultFilter::inFolder(work.id));
    EXPECT_EQ(proposedVault(), team.id);
    // None of these filters belongs to one vault, so the new folder falls back to the default one.
    for (const VaultFilter& filter : {VaultFilter::favorites(), VaultFilter::ofType(ItemType::card),
                                      VaultFilter::all(), VaultFilter::noFolder()}) {
        state->setFilter(filter);
        EXPECT_EQ(proposedVault(), Vault::defaultID());
    }

    // The main window answers the request with its sheet.
    state->setFilter(VaultFilter::inVault(team.id));
    find<SidebarAddLabel>("sidebar.newFolder")->click();
    EXPECT_TRUE(view->folderSheet());
    view->folderSheet()->reject();
    find<SidebarAddLabel>("sidebar.newVault")->click();
    ASSERT_TRUE(state->vaultRequest());
    // A request without a vault asks for a new one; renaming carries the vault to change.
    EXPECT_FALSE(state->vaultRequest()->vault);
    EXPECT_TRUE(view->vaultSheet());
}

TEST_F(SidebarTests, TheLockButtonLocksAtOnce) {
    showMainView();
    find<GlassIconButton>("toolbar.lock")->click();
    // Nothing is awaited between the click and this check, so the vault has to be locked by the
    // time click() returns.
    EXPECT_EQ(vault().state(), VaultClient::State::locked);
}

TEST_F(SidebarTests, TheSyncCardTellsOfTheLastSyncAndRedrawsEvery30Seconds) {
    // A fresh device that has not synced yet.
    app.reset();
    // The cache is made from the server address and the account alone, so the new app has no
    // earlier sync to tell of. The session saved beside it is what lets the card sync.
    storage->save(CachedVault(url.toString(), account));
    saveSession(*storage, token);
    app = makeApp();
    unlock(vault());
    MainView& main = showMainView();
    SyncStatusCard* card = main.sidebar()->syncCard();
    EXPECT_EQ(card->objectName(), "toolbar.sync");
    EXPECT_EQ(card->toolTip(), "Sync now (Ctrl+R)");
    EXPECT_EQ(card->statusText(), "Not synced yet");
    EXPECT_TRUE(card->isEnabled());
    EXPECT_FALSE(card->showsProgress());

    card->click();
    // Read before settle() lets the sync finish: the card changes within the click and stays
    // disabled while the sync runs, so it cannot be pressed twice.
    EXPECT_EQ(card->statusText(), "Syncing…");
    EXPECT_TRUE(card->showsProgress());
    EXPECT_FALSE(card->isEnabled());
    Gallery::shoot(*card, "sync-card-syncing", ColorScheme::dark);
    settle();
    EXPECT_EQ(card->statusText(), "Synced just now");
    EXPECT_EQ(toastText(), "Up to date");
    EXPECT_TRUE(card->isEnabled());

    // The app's tick syncs by itself 120 s after an unlock; these redraws come before that.
    app->didUnlock(false);
    settle();
    // advance() moves the clock the text is worked out from, while timers.advance() only lets
    // timers come due. The clock is 50 s past the sync, but after 29 s of timer time the card
    // still shows its old text; the 30th second redraws it as "Synced 50 seconds ago".
    advance(50);
    timers.advance(std::chrono::seconds(29));
    EXPECT_EQ(card->statusText(), "Synced just now");
    timers.advance(std::chrono::seconds(1));
    EXPECT_EQ(card->statusText(), "Synced 50 seconds ago");
    // The clock now stands at 50 + 30 = 80 s, and the next redraw gives whole minutes: "1 minute".
    advance(30);
    timers.advance(std::chrono::seconds(30));
    EXPECT_EQ(card->statusText(), "Synced 1 minute ago");
    Gallery::shoot(*card, "sync-card-synced", ColorScheme::light);
}

TEST_F(SidebarTests, TheSyncCardCannotBePressedOnceTheSessionEnded) {
    app.reset();
    storage->save(CachedVault(url.toString(), account)); // no session kept: a new sign-in is needed
    app = makeApp();
    // The cached vault still unlocks without a session, so the main view can be shown, with a card
    // that cannot sync.
    unlock(vault());
    MainView& main = showMainView();
    SyncStatusCard* card = main.sidebar()->syncCard();
    EXPECT_EQ(card->statusText(), "Session ended · sign in again");
    EXPECT_FALSE(card->isEnabled());
    // The count is taken before the press, so that requests made earlier do not matter. After a
    // real mouse press and a round of events, neither a running sync nor a new request may be
    // seen.
    const int before = syncRequests();
    QTest::mouseClick(card, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(vault().isSyncing());
    EXPECT_EQ(syncRequests(), before);
    Gallery::shoot(*card, "sync-card-ended", ColorScheme::dark);
}
