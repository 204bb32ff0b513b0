/*
 * Renders the main window to gallery images in both colour schemes: over an empty vault, over one
 * item of several kinds, and during a search with and without results. A test fills the vault
 * first and opens the window afterwards, then steers it mostly through the shared state, with a
 * few checks on titles before the shots.
 */
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/desktop/MainWindow.h"
#include "App/desktop/RouteScreens.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/ListSearchField.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The program's main window over the open vault, rendered as a reviewer sees it.
class MainWindowGallery : public MainWindowTest {
protected:
    std::unique_ptr<MainWindow> window;

    void TearDown() override {
        // The window was built on the app and state of the base fixture, so it is destroyed before
        // the base class tears down.
        window.reset();
        MainWindowTest::TearDown();
    }

    MainWindow& openWindow() {
        window = std::make_unique<MainWindow>(*app, *state, routeScreens(*app, *state),
                                              VaultCommands::Application{});
        window->show();
        // Lets the pending events of showing the window run, so that a test starts from a window
        // that is laid out.
        QApplication::processEvents();
        return *window;
    }

    void shootBoth(const QString& name) {
        Gallery::shoot(*window, name, ColorScheme::light);
        Gallery::shoot(*window, name, ColorScheme::dark);
    }

    void storeOneOfEach() {
        const Vault work = createdVault("Work");
        const VaultFolder travel = storedFolder("Travel");
        VaultItem login = storedLogin("GitHub", "ann@example.com");
        // storedLogin has already saved this item, and the flag is set on a local copy, so it
        // reaches the vault only through a second save.
        login.favorite = true;
        stored(login);
        // The last two arguments are the vault and the folder: Airline lies in the default vault's
        // Travel folder, Team wiki in Work without a folder.
        storedLogin("Airline", "ann.smith", "default", travel.id);
        storedLogin("Team wiki", "ann", work.id);
        VaultItem card(ItemType::card, "Visa", VaultID::newID(), now);
        card.card->brand = "Visa";
        card.card->number = "4111 1111 1111 1234";
        stored(card);
        VaultItem identity(ItemType::identity, "Passport", VaultID::newID(), now);
        identity.identity->firstName = "Ann";
        identity.identity->lastName = "Smith";
        stored(identity);
        storedOfType(ItemType::note, "Wi-Fi codes");
    }
};

} // namespace

TEST_F(MainWindowGallery, AnEmptyVault) {
    MainWindow& main = openWindow();
    ASSERT_TRUE(main.findChild<MainView*>());
    shootBoth("main-window-empty");
}

TEST_F(MainWindowGallery, ItemsOfEachKindWithOneSelected) {
    storeOneOfEach();
    MainWindow& main = openWindow();
    auto* view = main.findChild<MainView*>();
    ASSERT_TRUE(view);
    // Index 1 is the second row in the list's own order, so at least two items must be stored
    // before this.
    state->setSelectedItemID(view->itemList()->model().itemAt(1).id);
    EXPECT_EQ(main.windowTitle(), "All Items");
    shootBoth("main-window-items");
}

TEST_F(MainWindowGallery, Searching) {
    storeOneOfEach();
    MainWindow& main = openWindow();
    auto* view = main.findChild<MainView*>();
    // The filter is a single vault, yet once there is text in the search field the title has to
    // read "Search".
    state->setFilter(VaultFilter::inVault(Vault::defaultID()));
    view->itemList()->view()->setFocus();
    state->setFocusSearchTick(1);
    // The key goes straight to the search field, whichever widget has the focus at that moment.
    QTest::keyClicks(view->itemList()->searchField(), "a");
    EXPECT_EQ(view->itemList()->title(), "Search");
    shootBoth("main-window-search");
    state->setSearch("zzz");
    shootBoth("main-window-no-results");
}
