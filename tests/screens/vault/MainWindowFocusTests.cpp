// Keyboard users in the main window: every Tab stop shows where the focus is, the item list shows its
// focused row, which the arrow keys move, and Tab goes from the list on through the detail's controls
// and actions (Shift+Tab back), with renders of the window with the focus on the row and on the
// detail under <build>/gallery/. Also run on a private X server, where keys come through the window
// system.
#include "tests/design/RingCheck.h"
#include "tests/design/TabWalk.h"
#include "tests/screens/vault/MainWindowFixture.h"

#include "App/design/FieldRow.h"
#include "App/desktop/MainWindow.h"
#include "App/desktop/RouteScreens.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/NameField.h"
#include "App/screens/vault/NameSheet.h"
#include "App/screens/vault/VaultDetail.h"

#include <gmock/gmock.h>

using namespace quiventra;
using namespace quiventra::test;
using ::testing::IsEmpty;

namespace {

class MainWindowFocus : public MainWindowTest {
protected:
    std::unique_ptr<MainWindow> window;
    VaultItem login;

    void SetUp() override {
        // The offer of system authentication unlock would stand over the window.
        defaults.setValue("biometricOfferDeclined", true);
        MainWindowTest::SetUp();
        storedLogin("Airline", "ann.smith");
        VaultItem item = storedLogin("GitHub", "ann@example.com");
        item.login->uris = {"https://github.com"};
        item.notes = "Recovery codes are in the safe.";
        login = stored(item);
        storedLogin("Wiki", "ann");
        window = std::make_unique<MainWindow>(*app, *state, routeScreens(*app, *state),
                                              VaultCommands::Application{});
        window->resize(MainWindow::minimumContentSize);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        state->setSelectedItemID(login.id);
        QApplication::processEvents();
    }

    void TearDown() override {
        window.reset();
        MainWindowTest::TearDown();
    }

    ItemListView* list() const { return window->findChild<ItemListView*>("list.items"); }
    QWidget* named(const char* name) const { return window->findChild<QWidget*>(name); }
    // The copy button of the detail's username row.
    QWidget* usernameCopy() const {
        for (FieldRow* row : window->findChild<VaultDetail*>()->findChildren<FieldRow*>())
            if (row->label() == "Username")
                return row->copyButton();
        return nullptr;
    }
    static FolderNameSheet* folderSheet(QDialog* sheet) { return qobject_cast<FolderNameSheet*>(sheet); }
    void tabTo(QWidget* target) {
        for (int press = 0; press < 60 && window->focusWidget() != target; ++press)
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(window->focusWidget(), target);
    }
};

} // namespace

TEST_F(MainWindowFocus, EveryStopShowsAndTabGoesFromTheListThroughTheDetailAndBack) {
    const TabWalk forward(*window);
    EXPECT_THAT(forward.unseen(), IsEmpty());
    const std::vector<int> order = {forward.indexOf(list()), forward.indexOf(named("detail.edit")),
                                    forward.indexOf(usernameCopy()), forward.indexOf(named("detail.delete"))};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.front() >= 0)
        << forward.names().join(", ").toStdString();

    const TabWalk backward(*window, TabWalk::Direction::backward);
    const std::vector<int> back = {backward.indexOf(named("detail.delete")), backward.indexOf(usernameCopy()),
                                   backward.indexOf(named("detail.edit")), backward.indexOf(list())};
    EXPECT_TRUE(std::is_sorted(back.begin(), back.end()) && back.front() >= 0)
        << backward.names().join(", ").toStdString();
}

TEST_F(MainWindowFocus, TheListShowsItsFocusOnTheRowTheArrowKeysMove) {
    ItemListView* view = list();
    const int selected = view->listModel().rowOf(login.id);
    tabTo(view);
    EXPECT_EQ(view->focusedRow(), selected);
    Gallery::shoot(*window, "main-window-focus-list", ColorScheme::dark);
    Gallery::shoot(*window, "main-window-focus-list", ColorScheme::light);
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(state->selectedItemID(), view->listModel().itemAt(selected + 1).id);
    EXPECT_EQ(view->focusedRow(), selected + 1);

    state->setSelectedItemID(std::nullopt); // the focus waits on the row the down arrow selects
    EXPECT_EQ(view->focusedRow(), 0);

    // A click gives the list the focus, but not the keyboard's: no row shows it, until a key moves
    // the selection.
    const QRect row = view->visualRect(view->listModel().index(selected));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(view->focusedRow(), std::nullopt);
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(view->focusedRow(), selected + 1);
}

TEST_F(MainWindowFocus, RendersTheFocusOnTheDetailsActions) {
    tabTo(named("detail.edit"));
    Gallery::shoot(*window, "main-window-focus-edit", ColorScheme::dark);
    Gallery::shoot(*window, "main-window-focus-edit", ColorScheme::light);
    tabTo(usernameCopy());
    Gallery::shoot(*window, "main-window-focus-copy", ColorScheme::dark);
    Gallery::shoot(*window, "main-window-focus-copy", ColorScheme::light);
    QWidget* website = nullptr;
    for (QAbstractButton* button : window->findChild<VaultDetail*>()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == "https://github.com")
            website = button;
    ASSERT_NE(website, nullptr);
    tabTo(website);
    Gallery::shoot(*window, "main-window-focus-website", ColorScheme::dark);
    Gallery::shoot(*window, "main-window-focus-website", ColorScheme::light);
}

TEST_F(MainWindowFocus, EveryTabStopOfTheFolderSheetAndTheDeleteQuestionShows) {
    auto* view = window->findChild<MainView*>();
    state->setFolderRequest(MacFolderRequest::make(std::nullopt, Vault::defaultID()));
    QPointer<QDialog> sheet = view->folderSheet();
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // The sheet puts the focus into its field once it shows.
    ASSERT_TRUE(eventually([&] { return sheet->focusWidget() == &folderSheet(sheet)->field(); }));
    EXPECT_THAT(TabWalk(*sheet).unseen(), IsEmpty());
    sheet->reject();

    state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(login));
    QPointer<QDialog> question = view->itemConfirmation();
    ASSERT_TRUE(question);
    question->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(question));
    EXPECT_THAT(TabWalk(*question).unseen(), IsEmpty());
    question->reject();
}

TEST_F(MainWindowFocus, EverySidebarRowShowsItsWholeRing) {
    // The first and last rows of the scrolled list, a row between, and the two add buttons.
    for (const auto& [row, shot] : {std::pair{"sidebar.All Items", "focus-ring-sidebar-all-items"},
                                    {"sidebar.My Vault", "focus-ring-sidebar-vault"},
                                    {"sidebar.newVault", "focus-ring-sidebar-new-vault"},
                                    {"sidebar.No Folder", "focus-ring-sidebar-no-folder"},
                                    {"sidebar.newFolder", "focus-ring-sidebar-new-folder"}})
        test::expectWholeRing(named(row), shot);
}

TEST_F(MainWindowFocus, TheFolderSheetsFieldShowsTheFocusOfEveryField) {
    state->setFolderRequest(MacFolderRequest::make(std::nullopt, Vault::defaultID()));
    QPointer<QDialog> sheet = window->findChild<MainView*>()->folderSheet();
    ASSERT_TRUE(sheet);
    // Once it shows, the sheet becomes the active window and puts the focus into its field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }));
    ASSERT_TRUE(eventually([&] { return sheet->focusWidget() == &folderSheet(sheet)->field(); }));
    test::expectWholeFieldEdge(&folderSheet(sheet)->field(), "focus-folder-sheet-name");
    sheet->reject();
}
