/*
 * Runs the tray's panel against a test vault and checks what it shows when signed out, locked,
 * empty, searched and after a copy. The fixture puts the view into a popup and counts the actions
 * it calls, while the app model, the clipboard and the timers come from the base fixture. Tests
 * type into the search field or press Return, then read the rows, the clipboard, the toast and the
 * main window's state. The panel makes widgets anew when its state changes, so they are looked up
 * again after each change.
 */
#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/screens/DetailPrinters.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassText.h"
#include "App/desktop/MenuBarExtra.h"
#include "App/model/MacState.h"
#include "App/screens/menubar/MenuBarRow.h"
#include "App/screens/menubar/MenuBarView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The tray popup over the app model, in a window of its own on the glass backdrop, as the tray shows
// it; opening the main window, closing the popup and quitting are counted.
class MenuBar : public AppModelTest {
protected:
    // Asks for the fixture's `now` at each call, so the state follows the test's clock instead of
    // the computer's.
    MacState state{[this] {
        return now;
    }};
    QWidget popup;
    MenuBarView* view = nullptr;
    int mainWindowShown = 0, dismissed = 0, quits = 0;

    void SetUp() override {
        AppModelTest::SetUp();
        // Owned by the popup and left out of the layout. It is made before the view, so it starts
        // below it in the stacking order.
        new GlassBackdrop(false, &popup);
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        // Keeps the popup at the size its content asks for, so it follows the view when one panel
        // replaces another.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        MenuBarView::Actions actions;
        actions.showMainWindow = [this] {
            ++mainWindowShown;
        };
        actions.dismiss = [this] {
            ++dismissed;
        };
        actions.quit = [this] {
            ++quits;
        };
        view = new MenuBarView(*app, state, std::move(actions), &popup);
        layout->addWidget(view);
        // Set before show(): Qt then treats the popup as visible, which the visibility checks
        // need, without putting a window on the screen.
        popup.setAttribute(Qt::WA_DontShowOnScreen);
        popup.show();
    }

    void TearDown() override {
        // The view refers to the app model, so it goes before the base takes that down. Deleting
        // it also removes it from the popup's children, so the popup does not delete it a second
        // time.
        delete view;
        AppModelTest::TearDown();
    }

    // Waits for the save and returns the item as the vault gave it back, which may differ from the
    // one passed in.
    VaultItem store(VaultItem item) { return awaitTask(vault().saveItem(std::move(item))).item; }

    // A vault holding a login with a password, a login with only a username, a card and a note.
    void fillVault() {
        VaultItem mail(ItemType::login, "Mail", newID(), now);
        mail.login = LoginData("ann@example.com", "hunter2", {"mail.example.com"}, "JBSWY3DPEHPK3PXP");
        store(mail);
        // The empty password matters: it leaves Return nothing but the username to copy from this
        // login.
        VaultItem forum(ItemType::login, "Forum", newID(), now);
        forum.login = LoginData("ann", "");
        store(forum);
        VaultItem card(ItemType::card, "Visa", newID(), now);
        card.card->number = "4242424242424242";
        card.card->brand = "Visa";
        store(card);
        VaultItem note(ItemType::note, "Recipe", newID(), now);
        note.notes = "Flour, water, salt.";
        store(note);
    }

    // In the order of the view's children, which the tests take as the order of the list;
    // `rows()[0]` is the row that Return acts on.
    QList<MenuBarRow*> rows() const { return view->findChildren<MenuBarRow*>(); }
    QStringList rowNames() const {
        QStringList names;
        for (MenuBarRow* row : rows())
            names.append(row->item().name);
        return names;
    }
    // A widget the panel made anew shows once the event loop has run.
    template <typename T = QWidget> T* named(const char* name) const {
        QApplication::processEvents();
        // Several widgets may bear the same name while one of them is hidden, so the first one
        // shown within the view counts. Null means that none is shown, which the tests use to
        // check that a control is gone.
        for (T* each : view->findChildren<T*>(QString::fromLatin1(name)))
            if (each->isVisibleTo(view))
                return each;
        return nullptr;
    }
    GlassEmptyState* emptyState(const char* name) const { return named<GlassEmptyState>(name); }

    // Clears the earlier query first, then sends one key after another, so the list is filtered
    // again while the word grows.
    void search(const QString& query) {
        view->searchField()->clear();
        QTest::keyClicks(view->searchField(), query);
    }
    void pressReturn(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }

    void shoot(const QString& name) {
        // Lets pending layout and repaint work finish, so the picture does not show the panel
        // before its last change.
        QApplication::processEvents();
        Gallery::shoot(popup, "screens-menubar-" + name, ColorScheme::dark);
        Gallery::shoot(popup, "screens-menubar-" + name, ColorScheme::light);
    }
};

} // namespace

TEST_F(MenuBar, LockedAndSignedOutPanelsOpenTheMainWindowByButtonOrReturn) {
    EXPECT_EQ(view->width(), 340);
    GlassEmptyState* locked = emptyState("menubar.locked");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->titleText()->text(), "Vault Locked");
    EXPECT_EQ(locked->messageText()->text(), "Unlock Quiventra to search and copy.");
    EXPECT_EQ(locked->systemImage(), "lock");
    EXPECT_EQ(locked->height(), 236);
    EXPECT_FALSE(view->searchField());
    EXPECT_FALSE(named("menubar.lock")); // the footer holds only Quit
    ASSERT_TRUE(named("menubar.quit"));
    // One button answers to the name, hidden or not: the panel's.
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("menubar.open")).size(), 1);
    shoot("locked");

    // There is no search field while locked, so the key goes to the view itself, which has to
    // handle Return on its own.
    pressReturn(view);
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_EQ(dismissed, 1);
    named<GlassButton>("menubar.open")->click();
    EXPECT_EQ(mainWindowShown, 2);
    named<GlassButton>("menubar.quit")->click();
    EXPECT_EQ(quits, 1);

    // The signed-out panel bears the same object name as the locked one; only its text and symbol
    // tell them apart, so it has to be looked up afresh.
    awaitTask(vault().logout());
    GlassEmptyState* signedOut = emptyState("menubar.locked");
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->titleText()->text(), "Not Signed In");
    EXPECT_EQ(signedOut->messageText()->text(), "Open Quiventra and sign in.");
    EXPECT_EQ(signedOut->systemImage(), "person.crop.circle");
    shoot("signed-out");
}

TEST_F(MenuBar, TheSearchListsLoginsFirstAndMarksReturnsTargetOnlyWhileTyping) {
    unlockApp();
    ASSERT_TRUE(view->searchField());
    EXPECT_EQ(view->searchField()->placeholderText(), "Search vault");
    GlassEmptyState* empty = emptyState("menubar.empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleText()->text(), "Your Vault Is Empty");
    EXPECT_EQ(empty->systemImage(), "lock.shield");

    fillVault();
    EXPECT_EQ(rowNames(), (QStringList{"Forum", "Mail", "Recipe", "Visa"}));
    for (MenuBarRow* row : rows())
        EXPECT_FALSE(row->isFirst()); // no query, no marked row
    ASSERT_TRUE(named("menubar.open"));
    ASSERT_TRUE(named("menubar.lock"));
    shoot("results");

    // The search looks beyond names: neither "Forum" nor "Recipe" contains an "a", but the
    // username "ann" and the note's text "Flour, water, salt." do. All four rows stay, and now the
    // first is marked.
    search("a");
    EXPECT_EQ(rowNames(), (QStringList{"Forum", "Mail", "Recipe", "Visa"}));
    EXPECT_TRUE(rows()[0]->isFirst());
    EXPECT_FALSE(rows()[1]->isFirst());
    // Only the marked row's password button names Return.
    search("mail");
    ASSERT_EQ(rows().size(), 1);
    QStringList helps;
    // The order is fixed as username, code, password, and other tests pick the buttons by these
    // indexes.
    for (GlassIconButton* button : rows()[0]->copyButtons())
        helps.append(button->toolTip());
    EXPECT_EQ(helps, (QStringList{"Copy username", "Copy one-time code", "Copy password (Return)"}));
    EXPECT_EQ(rows()[0]->copyButtons()[2]->accessibleName(), "Copy password (Return) for Mail");
    EXPECT_EQ(rows()[0]->copyButtons()[2]->objectName(), "menubar.copy.password");
    EXPECT_EQ(rows()[0]->openButton()->toolTip(), "Show in Quiventra");
    EXPECT_EQ(rows()[0]->openButton()->accessibleName(), "Show Mail in Quiventra");
    shoot("search");

    // The same object name serves the empty vault and the search without results, so the title and
    // the symbol decide which is meant.
    search("nothing like it");
    empty = emptyState("menubar.empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleText()->text(), "No Matches");
    EXPECT_EQ(empty->systemImage(), "magnifyingglass");
    pressReturn(view->searchField()); // no results: nothing happens
    EXPECT_EQ(mainWindowShown, 0);
    EXPECT_FALSE(app->toasts().toast());
    shoot("no-matches");
}

TEST_F(MenuBar, ReturnCopiesThePasswordThenTheCardNumberThenTheUsernameElseOpens) {
    unlockApp();
    fillVault();
    search("mail");
    pressReturn(view->searchField());
    EXPECT_EQ(pasteboard.text(u"text/plain"), "hunter2");
    // A secret is put on the clipboard with the concealed type beside its text. The username
    // further down comes without it, and its toast names no time for clearing.
    EXPECT_TRUE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");

    search("visa");
    pressReturn(view->searchField());
    EXPECT_EQ(pasteboard.text(u"text/plain"), "4242424242424242");
    EXPECT_EQ(toastText(), "Card number copied · clears in 30 s");
    ASSERT_EQ(rows()[0]->copyButtons().size(), 1);
    EXPECT_EQ(rows()[0]->copyButtons()[0]->toolTip(), "Copy card number"); // no Return hint on a card

    search("forum");
    pressReturn(view->searchField());
    EXPECT_EQ(pasteboard.text(u"text/plain"), "ann");
    EXPECT_FALSE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Username copied");
    EXPECT_EQ(dismissed, 0); // the panel stays open after a copy

    // The main window's filter would hide the note: it gives way, and the note is selected.
    state.setFilter(VaultFilter::ofType(ItemType::card));
    state.setSearch("visa");
    search("recipe");
    pressReturn(view->searchField());
    const VaultItem note = rows()[0]->item();
    EXPECT_EQ(state.selectedItemID(), note.id);
    EXPECT_EQ(state.filter(), VaultFilter::all());
    EXPECT_EQ(state.search(), "");
    // Three copies came before this and left both counts at zero, so the single step in each
    // belongs to opening the note.
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(MenuBar, CopyButtonsCopyWhatTheyNameAndTheToastTakesTheFooter) {
    unlockApp();
    fillVault();
    search("mail");
    // These pointers are used again after the first toast, so showing a toast must not make the
    // rows anew.
    const QList<GlassIconButton*> buttons = rows()[0]->copyButtons();
    buttons[0]->click();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "ann@example.com");
    EXPECT_EQ(toastText(), "Username copied");
    auto* feedback = named("menubar.feedback");
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->accessibleName(), "Username copied");
    // The feedback takes the place of the open and lock buttons, while Quit stays within reach.
    EXPECT_FALSE(named("menubar.open"));
    EXPECT_FALSE(named("menubar.lock"));
    ASSERT_TRUE(named("menubar.quit"));
    shoot("toast");

    // The second copy comes while the first toast is still up and replaces its text at once,
    // without waiting for its time to end.
    buttons[1]->click();
    EXPECT_EQ(toastText(), "Code copied · clears in 30 s");
    EXPECT_EQ(named("menubar.feedback")->accessibleName(), "Code copied · clears in 30 s");

    // The toast's time ends: the buttons come back.
    timers.advance(std::chrono::seconds(3));
    EXPECT_FALSE(named("menubar.feedback"));
    ASSERT_TRUE(named("menubar.open"));
    named<GlassButton>("menubar.open")->click();
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_EQ(dismissed, 1);

    rows()[0]->openButton()->click();
    EXPECT_EQ(state.selectedItemID(), rows()[0]->item().id);
    EXPECT_EQ(mainWindowShown, 2);
}

TEST_F(MenuBar, LockEmptiesTheQueryAndEveryStateChangeDoesToo) {
    unlockApp();
    fillVault();
    search("mail");
    EXPECT_EQ(view->model().query(), "mail");
    // Locking from the panel locks the vault itself and, in the same step, drops the query and the
    // rows.
    named<GlassButton>("menubar.lock")->click();
    EXPECT_EQ(vault().state(), VaultClient::State::locked);
    EXPECT_EQ(view->model().query(), "");
    ASSERT_TRUE(emptyState("menubar.locked"));
    EXPECT_EQ(emptyState("menubar.locked")->titleText()->text(), "Vault Locked");
    EXPECT_TRUE(rows().isEmpty());

    // A query set while locked (the model's own) is emptied by the next change too.
    view->model().setQuery("stale");
    unlockApp();
    EXPECT_EQ(view->model().query(), "");
    ASSERT_TRUE(view->searchField());
    EXPECT_EQ(view->searchField()->text(), "");
    // An empty query lists the whole vault, so four rows show that the stale query no longer
    // filters.
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(MenuBar, TheTraysPopupHoldsThePanelAndClosesWhenItOpensTheMainWindow) {
    QWidget trayPopup;
    trayPopup.setAttribute(Qt::WA_DontShowOnScreen);
    int shown = 0, quits = 0;
    // The first call only binds the app, the state and the two callbacks. It returns a function
    // that makes the panel for the popup it is given, here called at once.
    QWidget* content = MenuBarExtra::menuBarView(
        *app, state, [&] { ++shown; }, [&] { ++quits; })(&trayPopup);
    auto* panel = qobject_cast<MenuBarView*>(content);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), &trayPopup);
    trayPopup.show();
    QTest::keyClick(panel, Qt::Key_Return); // locked: Return opens the main window
    EXPECT_EQ(shown, 1);
    // No dismiss callback was passed in; closing the popup is the work of the panel's maker.
    EXPECT_FALSE(trayPopup.isVisible());
    // Its Quit takes the program's one road to quitting.
    panel->findChild<QAbstractButton*>("menubar.quit")->click();
    EXPECT_EQ(quits, 1);
    // `shown` and `quits` are declared after the popup and end before it, so the panel whose
    // callbacks refer to them is deleted while they still exist.
    delete panel;
}
