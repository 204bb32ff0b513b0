/*
 * Drives a real ItemDetailView over a vault engine and checks what a user would see, copy and set
 * off. A test stores items through the engine, calls show() and clicks the view's own buttons; it
 * then reads the visible rows, the pasteboard, the toasts or the window state. The fixture hands
 * the view callbacks that record opened addresses, moves and deletions instead of acting on them.
 * Saves, moves and deletions run asynchronously, so a check right after a click sees the busy
 * state, and eventually() waits for the outcome.
 */
#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/screens/DetailPrinters.h"

#include "App/design/FieldRow.h"
#include "App/design/Format.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassText.h"
#include "App/design/TOTPRow.h"
#include "App/model/MacState.h"
#include "App/screens/vault/DetailWebsiteRow.h"
#include "App/screens/vault/DisclosureGroup.h"
#include "App/screens/vault/HeaderTag.h"
#include "App/screens/vault/ItemDetailView.h"
#include "App/screens/vault/MainViewRules.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The item detail over an unlocked, synced vault, in a window of its own on the glass backdrop;
// websites open into a list and the one-time code runs on the test's clock.
class ItemDetail : public AppModelTest {
protected:
    QWidget window;
    // Reads the fixture's clock at each call rather than copying it, so a test that moves the time
    // moves it for the window state as well.
    MacState state{[this] {
        return now;
    }};
    // Filled by the opener given to the view, so no browser starts during a test.
    QList<QUrl> opened;
    // Counts calls of the view's deletion callback, which also runs after a move when no move
    // handler was given.
    int deletions = 0;
    QList<VaultItem> moves;

    // The base fixture goes first, because unlockApp() works on what it sets up.
    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
        new GlassBackdrop(false, &window);
        // Built with the window as parent, this becomes the window's layout, which show() later
        // fetches to place the view.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(720, 1100);
        // Must be set before show(): the window then counts as visible, and its children are laid
        // out, without anything appearing on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
    }

    void TearDown() override {
        // The views go before the model they show.
        qDeleteAll(window.findChildren<ItemDetailView*>(Qt::FindDirectChildrenOnly));
        // Runs last. A view left to the window's destructor would be deleted only after this call,
        // since the fixture's members are destroyed once TearDown has returned.
        AppModelTest::TearDown();
    }

    // Waits for the save and returns the item as the engine reports it, so tests that later need
    // its revision or dates should use this result and not their own input.
    VaultItem store(VaultItem item) { return awaitTask(vault().saveItem(std::move(item))).item; }

    // Makes a view for the id and puts it in the window's layout. With withMoved false the move
    // handler stays empty, which sends the view to the deletion callback after a move. The window
    // owns the view; a test may delete it earlier to show another.
    ItemDetailView* show(const QString& id, bool withMoved = true) {
        ItemDetailView::Services services;
        services.openURL = [this](const QUrl& url) {
            opened.append(url);
        };
        services.clock = [this] {
            return now;
        };
        ItemDetailView::MovedHandler onMoved;
        if (withMoved)
            onMoved = [this](const VaultItem& copy) {
                moves.append(copy);
            };
        auto* view = new ItemDetailView(
            *app, state, id, [this] { ++deletions; }, onMoved, &window, services);
        window.layout()->addWidget(view);
        // Qt shows a widget added to a visible window's layout through a queued call, so events
        // must run before the caller looks at the view or takes a picture.
        QApplication::processEvents();
        return view;
    }

    // Asks for visibility relative to the root, so a widget inside a hidden or collapsed parent is
    // left out. The order is that of the object tree, which the tests compare, and not the
    // position on the screen.
    template <typename T> static QList<T*> shown(QWidget& root) {
        QList<T*> visible;
        for (T* child : root.findChildren<T*>())
            if (child->isVisibleTo(&root))
                visible.append(child);
        return visible;
    }
    // Rows of a collapsed password history are not counted; they join the list once it is opened.
    static QStringList rowLabels(QWidget& view) {
        QStringList labels;
        for (FieldRow* row : shown<FieldRow>(view))
            labels.append(row->label());
        return labels;
    }
    static QStringList sectionTitles(QWidget& view) {
        QStringList titles;
        for (GlassSectionLabel* label : shown<GlassSectionLabel>(view))
            titles.append(label->text());
        return titles;
    }
    // Takes the first visible row with the label and gives null when there is none, so a hidden
    // row counts as missing.
    static FieldRow* row(QWidget& view, const QString& label) {
        for (FieldRow* each : shown<FieldRow>(view))
            if (each->label() == label)
                return each;
        return nullptr;
    }
    // Unlike shown(), this finds hidden widgets too, which lets a test look up a button and then
    // check that it is not visible.
    template <typename T = QWidget> static T* named(QWidget& view, const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    // Joins the accessible names of the direct children with spaces, as in "Login · My Vault ·
    // Work". The dots come from those names, not from here, so the result is what assistive
    // technology is given.
    static QString kindLine(QWidget& view) {
        QStringList parts;
        for (QWidget* child : named(view, "detail.kind")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            parts.append(child->accessibleName());
        return parts.join(u' ');
    }

    // Pictures the window as it stands, in both color schemes, so the call belongs after the steps
    // that bring up the state to be seen.
    void shoot(const QString& name) {
        Gallery::shoot(window, "screens-detail-" + name, ColorScheme::dark);
        Gallery::shoot(window, "screens-detail-" + name, ColorScheme::light);
    }

    // Presses Delete, then deletes what it asked for, as the main view's confirmation does.
    void confirmDelete(ItemDetailView& view) {
        named<GlassButton>(view, "detail.delete")->click();
        // A failed assertion leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(state.itemPendingDelete());
        // The rules object lives for this one statement, while the deletion it starts runs on
        // after it. That is why callers find the view busy when this returns.
        MainViewRules(*app, state).deleteItem(state.itemPendingDelete()->subject);
    }
};

// A login with all the parts the detail can show: one website that opens and one that does not,
// one hidden and one plain field, and two earlier passwords. The caller passes the time, so the
// dates follow the test's clock.
VaultItem fullLogin(const QDateTime& now) {
    VaultItem item(ItemType::login, "Mail", newID(), now);
    item.login = LoginData("ann@example.com", "hunter2-Secret!",
                           {"mail.example.com", "ftp://files.example.com"}, "JBSWY3DPEHPK3PXP");
    item.notes = "Recovery questions are in the safe.";
    item.fields = {CustomField("PIN", "1234", true), CustomField("Plan", "Family", false)};
    item.passwordHistory = {{"old-secret-1", "2025-01-02T03:04:05.000Z"},
                            {"old-secret-2", "2025-03-01T08:00:00.000Z"}};
    return item;
}

} // namespace

TEST_F(ItemDetail, ALoginShowsItsRowsCodeWebsitesNotesFieldsAndHistory) {
    const VaultItem item = store(fullLogin(now));
    ItemDetailView* view = show(item.id);
    EXPECT_EQ(view->windowTitle(), "Mail");
    EXPECT_EQ(named<QLabel>(*view, "detail.name")->text(), "Mail");
    EXPECT_EQ(kindLine(*view), "Login"); // one vault: no vault tag
    // The username and password stand under no section title, and the history has a header of its
    // own, so neither adds to this list.
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Websites", "Notes", "Custom Fields"}));
    // The login's rows come before the custom fields. The two history rows are missing because
    // their group is still collapsed.
    EXPECT_EQ(rowLabels(*view), (QStringList{"Username", "Password", "PIN", "Plan"}));
    ASSERT_EQ(shown<TOTPRow>(*view).size(), 1);
    EXPECT_TRUE(shown<TOTPRow>(*view)[0]->current());
    EXPECT_EQ(shown<DetailWebsiteRow>(*view).size(), 2);

    // The history starts collapsed; opening it shows each earlier password, concealed.
    auto* history = named<DisclosureGroup>(*view, "detail.history");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->header()->text(), "Password History (2)");
    EXPECT_FALSE(history->isExpanded());
    history->header()->click();
    // Skips the four rows seen before, which leaves the two that opening the history added, in
    // stored order.
    EXPECT_EQ(rowLabels(*view).mid(4), (QStringList{"Changed " + Format::date("2025-01-02T03:04:05.000Z"),
                                                    "Changed " + Format::date("2025-03-01T08:00:00.000Z")}));
    EXPECT_TRUE(row(*view, rowLabels(*view)[4])->isValueHidden());

    EXPECT_EQ(named<GlassText>(*view, "detail.updated")->text(), Format::date(item.updatedAt));
    EXPECT_EQ(named<GlassText>(*view, "detail.created")->text(), Format::date(item.createdAt));
    EXPECT_EQ(named(*view, "detail.edit")->toolTip(), "Edit (Ctrl+E)");
    // With a single vault there is nowhere to move the item, so the button and its footnote are
    // both hidden.
    EXPECT_FALSE(named(*view, "detail.move")->isVisibleTo(view));
    EXPECT_FALSE(named(*view, "detail.moveFooter")->isVisibleTo(view));
    shoot("login");

    // A concealed row copies its real value as a secret; the note and the code too.
    row(*view, "Password")->copyButton()->click();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "hunter2-Secret!");
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");
    row(*view, "Plan")->copyButton()->click();
    // A plain value gives the short toast; the secret ones name the 30 seconds after which the
    // clipboard is cleared.
    EXPECT_EQ(toastText(), "Plan copied");
    named<GlassButton>(*view, "detail.copyNote")->click();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "Recovery questions are in the safe.");
    EXPECT_EQ(toastText(), "Note copied · clears in 30 s");
    shown<TOTPRow>(*view)[0]->codeButton()->click();
    // Only the toast is checked, as the code itself depends on the time.
    EXPECT_EQ(toastText(), "Code copied · clears in 30 s");
}

TEST_F(ItemDetail, WebsitesCopyAsStoredAndOpenOnlyThroughTheOpener) {
    VaultItem item(ItemType::login, "Shop", newID(), now);
    // Three awkward entries: an address with spaces around it, a scheme that may not be opened,
    // and an empty string.
    item.login = LoginData("", "", {"  shop.example.com/account ", "ftp://files.example.com", ""});
    ItemDetailView* view = show(store(item).id);
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Websites"}));
    QStringList texts;
    // Gathers all visible texts, since the sentence looked for is found by its wording and not by
    // an object name.
    for (GlassText* text : shown<GlassText>(*view))
        texts.append(text->text());
    // Saved websites do not suppress this sentence, which is about the username and password
    // alone.
    EXPECT_TRUE(texts.contains("No username or password saved."));
    const QList<DetailWebsiteRow*> rows = shown<DetailWebsiteRow>(*view);
    // Even the empty entry gets a row, so the rows match the stored list one to one.
    ASSERT_EQ(rows.size(), 3);
    ASSERT_TRUE(rows[0]->openButton());
    EXPECT_EQ(rows[0]->openButton()->accessibleName(), "Open website");
    EXPECT_EQ(rows[0]->copyButton()->accessibleDescription(), "Copies the address");
    EXPECT_FALSE(rows[1]->openButton());
    EXPECT_FALSE(rows[2]->openButton());

    rows[0]->openButton()->click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://shop.example.com/account")}));
    rows[0]->copyButton()->click();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "  shop.example.com/account ");
    EXPECT_EQ(toastText(), "Website copied");
    // The count would change on any write, even of the same text, so comparing it proves more than
    // comparing contents.
    const qint64 changes = pasteboard.changeCount();
    rows[2]->copyButton()->click(); // an empty entry copies nothing
    EXPECT_EQ(pasteboard.changeCount(), changes);
    shoot("login-websites");
}

TEST_F(ItemDetail, ACardAnIdentityANoteAndAnUnknownKindShowTheirOwnSections) {
    VaultItem card(ItemType::card, "Visa", newID(), now);
    card.card->number = "4242424242424242";
    card.card->expYear = "2031";
    card.card->code = "123";
    card.card->cardholderName = "Ann Example";
    ItemDetailView* view = show(store(card).id);
    EXPECT_EQ(kindLine(*view), "Card");
    // The order is fixed by the rules and not by the order in which the values were set above.
    EXPECT_EQ(rowLabels(*view), (QStringList{"Cardholder", "Number", "Expires", "Security code"}));
    FieldRow* number = row(*view, "Number");
    EXPECT_TRUE(number->isValueHidden());
    number->revealButton()->click();
    // Once revealed, the button's accessible name carries the bare digits; the grouped form is
    // used for display only.
    EXPECT_EQ(number->copyButton()->accessibleName(), "Number, 4242424242424242");
    EXPECT_EQ(number->options().display, "4242 4242 4242 4242");
    EXPECT_EQ(row(*view, "Expires")->value(), "2031");
    shoot("card");
    // Deleted before the next view is made, so the window and its pictures hold one detail at a
    // time.
    delete view;

    VaultItem identity(ItemType::identity, "Me", newID(), now);
    identity.identity->email = "ann@example.com";
    view = show(store(identity).id);
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Contact"}));
    EXPECT_EQ(rowLabels(*view), (QStringList{"Email"}));
    delete view;
    // Values are added to the same local identity, so the email from before is still there and
    // Contact appears again among the three sections.
    identity.identity->firstName = "Ann";
    identity.identity->lastName = "Example";
    identity.identity->phone = "+1 555 0100";
    identity.identity->address1 = "1 Main Street";
    identity.identity->city = "Springfield";
    identity.name = "Ann Example";
    // The local copy still has the first id. A new one makes this a second item instead of an edit
    // of the one already stored.
    identity.id = newID();
    view = show(store(identity).id);
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Name", "Contact", "Address"}));
    shoot("identity");
    delete view;

    VaultItem note(ItemType::note, "Recipe", newID(), now);
    note.notes = "Flour, water, salt.";
    view = show(store(note).id);
    EXPECT_EQ(kindLine(*view), "Secure Note");
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Notes"}));
    EXPECT_TRUE(rowLabels(*view).isEmpty());
    shoot("note");
    delete view;

    // A kind this client does not know, with no name either: the detail falls back to "Untitled"
    // and "Item" and still shows the custom fields.
    VaultItem unknown(ItemType("recipe"), "", newID(), now);
    unknown.fields = {CustomField("Serves", "4", false)};
    view = show(store(unknown).id);
    EXPECT_EQ(named<QLabel>(*view, "detail.name")->text(), "Untitled");
    EXPECT_EQ(kindLine(*view), "Item");
    EXPECT_EQ(sectionTitles(*view), (QStringList{"Custom Fields"}));

    // A card stored without its part shows no rows at all.
    VaultItem bare(ItemType::card, "Blank", newID(), now);
    // Removes the part that the constructor made, so the view has to cope with a card that has
    // none.
    bare.card.reset();
    delete view;
    view = show(store(bare).id);
    EXPECT_TRUE(rowLabels(*view).isEmpty());
}

TEST_F(ItemDetail, OnlyTheExactTypeHiddenIsConcealed) {
    VaultItem item(ItemType::note, "Door", newID(), now);
    // The last argument gives the field a plain type, which the next line replaces with one that
    // differs from the hidden type only in its capital.
    CustomField upper("Code", "5678", false);
    upper.type = "Hidden";
    item.fields = {CustomField("Alarm", "1234", true), upper};
    ItemDetailView* view = show(store(item).id);
    ASSERT_TRUE(row(*view, "Alarm"));
    EXPECT_TRUE(row(*view, "Alarm")->isValueHidden());
    EXPECT_TRUE(row(*view, "Alarm")->revealButton());
    EXPECT_FALSE(row(*view, "Code")->isValueHidden());
    // A plain row has no reveal button at all, since nothing in it is covered.
    EXPECT_FALSE(row(*view, "Code")->revealButton());
    row(*view, "Code")->copyButton()->click();
    EXPECT_EQ(toastText(), "Code copied"); // plain, not as a secret
    // A plain copy leaves nothing under the concealed type on the pasteboard.
    EXPECT_FALSE(pasteboard.text(SecureClipboard::concealedType));
}

TEST_F(ItemDetail, DeleteAsksTheWindowStateAndTheItemActionsWaitWhileTheDeletionRuns) {
    const VaultItem item = store(loginItem("Mail"));
    ItemDetailView* view = show(item.id);
    // The button only puts a request in the window state. The view is not busy and the item is
    // still in the vault until the request is confirmed.
    named<GlassButton>(*view, "detail.delete")->click();
    ASSERT_TRUE(state.itemPendingDelete());
    EXPECT_EQ(state.itemPendingDelete()->subject.id, item.id);
    EXPECT_FALSE(view->isBusy());
    EXPECT_TRUE(vault().item(item.id));
    // Clears the first request, so that the assertion in confirmDelete() is met by its own click
    // and not by this leftover.
    state.setItemPendingDelete(std::nullopt);

    confirmDelete(*view);
    // While it runs: the item actions wait, editing does not.
    EXPECT_TRUE(view->isBusy());
    EXPECT_FALSE(named(*view, "detail.delete")->isEnabled());
    EXPECT_FALSE(named(*view, "detail.favorite")->isEnabled());
    EXPECT_FALSE(named(*view, "detail.move")->isEnabled());
    EXPECT_TRUE(named(*view, "detail.edit")->isEnabled());
    // Lets the deletion finish; the toast and the not-found state are set by then.
    ASSERT_TRUE(eventually([&] { return !view->isBusy(); }));
    EXPECT_EQ(toastText(), "Item deleted");
    EXPECT_EQ(app->toasts().toast()->systemImage, "trash.fill");
    // The same view stays in place and finds its id gone, so it changes to the not-found state
    // without being made anew.
    EXPECT_TRUE(named(*view, "detail.notFound")->isVisibleTo(view));
    EXPECT_FALSE(shown<FieldRow>(*view).size()); // nothing of the item stays behind
}

// The deletion loses to an edit made elsewhere. The user must not be told the item is gone, so
// there is no toast, the selection stays, the engine posts a notice and the view shows the other
// copy.
TEST_F(ItemDetail, ADeletionThatAnotherDeviceBeatToastsNothingAndShowsTheirCopy) {
    const VaultItem item = store(loginItem("Bank"));
    VaultItem edited = item;
    edited.name = "Bank (edited)";
    // Writes the edit through a separate sign-in on top of the revision just saved, so the local
    // engine still holds the old copy when the deletion starts.
    putItem(signIn().token, edited, item.revision);
    ItemDetailView* view = show(item.id);
    // Selected so that the check below can tell that the selection was kept.
    state.setSelectedItemID(item.id);
    confirmDelete(*view);
    ASSERT_TRUE(eventually([&] { return !view->isBusy(); }));
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_EQ(state.selectedItemID(), item.id);
    EXPECT_TRUE(vault().notice());
    EXPECT_EQ(named<QLabel>(*view, "detail.name")->text(), "Bank (edited)");
    EXPECT_TRUE(named(*view, "detail.delete")->isEnabled());
}

TEST_F(ItemDetail, AFavouriteChangeInFlightBlocksFavouriteAndMoveButNotDelete) {
    // Gives the item somewhere to move to, so that a disabled move button below is due to the save
    // and not to a lack of targets.
    awaitTask(vault().createVault("Team"));
    const VaultItem item = store(loginItem("Mail"));
    ItemDetailView* view = show(item.id);
    auto* favorite = named<GlassIconButton>(*view, "detail.favorite");
    EXPECT_EQ(favorite->toolTip(), "Add to Favorites");
    EXPECT_EQ(favorite->systemImage(), "star");
    favorite->click();
    // The save is registered during the click itself, so the buttons are already blocked before
    // any event has run.
    EXPECT_TRUE(app->itemActions().savingItemIDs().contains(item.id));
    EXPECT_FALSE(favorite->isEnabled());
    EXPECT_FALSE(named(*view, "detail.move")->isEnabled());
    EXPECT_TRUE(named(*view, "detail.delete")->isEnabled());
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_TRUE(favorite->isEnabled());
    EXPECT_EQ(favorite->toolTip(), "Remove from Favorites");
    EXPECT_EQ(favorite->accessibleName(), "Remove from Favorites");
    EXPECT_EQ(favorite->systemImage(), "star.fill");
    // The star and its tooltip are the only feedback; a favorite change shows no toast.
    EXPECT_FALSE(app->toasts().toast());
}

TEST_F(ItemDetail, WithASecondVaultTheTagsShowAndAMoveHandsOverTheCopy) {
    const Vault team = awaitTask(vault().createVault("Team"));
    const VaultFolder folder = awaitTask(vault().saveFolder(VaultFolder("Work", newID())));
    VaultItem item = loginItem("Mail");
    item.folderId = folder.id;
    // Takes the stored copy back, which is the one the view and the later move work from.
    item = store(item);
    ItemDetailView* view = show(item.id);
    EXPECT_EQ(kindLine(*view), "Login · My Vault · Work");
    auto* tag = named<HeaderTag>(*view, "detail.vault");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->systemImage(), "lock");
    EXPECT_TRUE(named(*view, "detail.moveFooter")->isVisibleTo(view));
    EXPECT_EQ(named<GlassText>(*view, "detail.moveFooter")->text(),
              "Moving an item encrypts it again with the other vault's key. Its folder is cleared, because a "
              "folder belongs to one vault.");
    QStringList entries;
    for (QAction* action : view->moveMenu()->actions())
        entries.append(action->text());
    // The item is in My Vault, so the menu offers Team alone.
    EXPECT_EQ(entries, (QStringList{"Team"}));
    shoot("login-vaults");

    view->moveMenu()->actions()[0]->trigger();
    EXPECT_FALSE(named(*view, "detail.move")->isEnabled());
    // Waits for the handler to receive the copy, which is read right after.
    ASSERT_TRUE(eventually([&] { return !moves.isEmpty(); }));
    EXPECT_EQ(moves[0].vaultId, team.id);
    // The folder belongs to the vault left behind, so the copy arrives without one.
    EXPECT_FALSE(moves[0].folderId);
    EXPECT_EQ(toastText(), "Moved to Team");
    // With a move handler given, the deletion callback is not used for a move.
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(named(*view, "detail.notFound")->isVisibleTo(view)); // the id is gone from the engine

    // Without a move handler the deletion handler runs; the copy's detail names its vault.
    delete view;
    settle();
    view = show(moves[0].id, false);
    EXPECT_EQ(kindLine(*view), "Login · Team");
    EXPECT_EQ(named<HeaderTag>(*view, "detail.vault")->systemImage(), "archivebox");
    // The item is now in Team, so the first entry of the menu is My Vault.
    view->moveMenu()->actions()[0]->trigger();
    ASSERT_TRUE(eventually([&] { return deletions == 1; }));
    EXPECT_EQ(toastText(), "Moved to My Vault");
    // Still the one move from before: this time the view had no move handler to call.
    EXPECT_EQ(moves.size(), 1);
}

TEST_F(ItemDetail, FolderTagsFollowTheEnginesFolders) {
    VaultFolder unnamed = awaitTask(vault().saveFolder(VaultFolder("", newID())));
    VaultItem item = loginItem("Mail");
    item.folderId = unnamed.id;
    ItemDetailView* view = show(store(item).id);
    const QList<HeaderTag*> tags = shown<HeaderTag>(*view);
    // With a single vault there is no vault tag, so the one tag found must be the folder's.
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0]->systemImage(), "folder");
    EXPECT_EQ(tags[0]->text(), "");

    // The folder goes elsewhere: the tag goes with it, the rest of the detail stays.
    awaitTask(vault().deleteFolder(unnamed.id));
    EXPECT_TRUE(shown<HeaderTag>(*view).isEmpty());
    // kindLine() does not filter by visibility, so this also shows that the tag was removed and
    // not merely hidden.
    EXPECT_EQ(kindLine(*view), "Login");
}

TEST_F(ItemDetail, AnUnknownIdShowsItemNotFound) {
    ItemDetailView* view = show("no-such-item");
    // Within this test the name hides the fixture's window state.
    auto* state = named<GlassEmptyState>(*view, "detail.notFound");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isVisibleTo(view));
    EXPECT_EQ(state->systemImage(), "questionmark.folder");
    EXPECT_EQ(state->titleText()->text(), "Item Not Found");
    EXPECT_EQ(state->messageText()->text(), "It may have been deleted on another device.");
    EXPECT_FALSE(named(*view, "detail.edit")->isVisibleTo(view));
    shoot("not-found");
}

TEST_F(ItemDetail, EditAsksTheWindowStateForTheEditorAndAnEditShowsAtOnce) {
    const VaultItem item = store(loginItem("Mail"));
    ItemDetailView* view = show(item.id);
    named<GlassButton>(*view, "detail.edit")->click();
    // Edit opens nothing by itself; it leaves a request in the window state, marked as an existing
    // item and not a new one.
    ASSERT_TRUE(state.editor());
    EXPECT_EQ(state.editor()->item.id, item.id);
    EXPECT_FALSE(state.editor()->isNew);

    // A change from anywhere (here the engine itself) shows without a new selection.
    VaultItem renamed = *vault().item(item.id);
    renamed.name = "Mail (work)";
    store(renamed);
    // The view was not made again and no id was selected: waiting for the save was enough for the
    // name and the window title to follow.
    EXPECT_EQ(named<QLabel>(*view, "detail.name")->text(), "Mail (work)");
    EXPECT_EQ(view->windowTitle(), "Mail (work)");
}
