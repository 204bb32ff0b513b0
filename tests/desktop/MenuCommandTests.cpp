/*
 * Checks the main window's menu commands over a real app model: when they are enabled, what they
 * copy, which requests they post and how the menus are drawn. The fixture builds the window with a
 * simple vault screen, unlocks it and saves a login, a card and a note. A test then selects an
 * item through the shared MacState, triggers an action or presses a key, and reads the outcome
 * from the state, the engine, the toast or a clipboard. There are two clipboards: a field's
 * selection lands on Qt's, an item's values on the test's pasteboard, which tells the two roads
 * apart. Saves and syncs run as tasks, so they have to finish before their results are read.
 */
#include "DesktopFixture.h"
#include "tests/design/GlassTestSupport.h"

#include "App/design/Glass.h"
#include "App/design/GlassMenuStyle.h"

#include "App/desktop/MainWindow.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/MacState.h"
#include "App/model/NewItemMenuItems.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

// The main window over an unlocked vault whose screen holds a search field, a password field and an
// item list, as the vault's screen will.
class MenuCommands : public AppModelTest {
protected:
    // The screen factories handed to the window refer back into this object, so it has to outlive
    // the window; members declared earlier are destroyed later.
    CountingScreens counted;
    MacState state;
    std::unique_ptr<MainWindow> window;
    // These three belong to the vault's screen, not to the fixture. They are null until that
    // screen is made and turn null again when it is deleted.
    QPointer<QLineEdit> field;
    QPointer<QLineEdit> secretField;
    QPointer<QListWidget> list;
    // SetUp replaces each of the three items by what saveItem returned, so the tests compare with
    // the item as the engine keeps it.
    VaultItem login = loginItem("Mail");
    VaultItem card;
    VaultItem note;

    void SetUp() override {
        AppModelTest::SetUp();
        // Set before the window exists, because it runs at the moment the vault's screen is made
        // and fills the three pointers above.
        counted.decorateVault = [this](QWidget& screen) {
            auto* layout = new QVBoxLayout(&screen);
            field = new QLineEdit(&screen);
            secretField = new QLineEdit(&screen);
            secretField->setEchoMode(QLineEdit::Password);
            list = new QListWidget(&screen);
            list->addItem("Mail");
            layout->addWidget(field);
            layout->addWidget(secretField);
            layout->addWidget(list);
        };
        window = std::make_unique<MainWindow>(*app, state, counted.screens(), VaultCommands::Application{});
        window->show();
        unlockApp();
        app->setOfferBiometrics(false); // its alert would take the keys
        window->activateWindow();
        // Shortcuts fire only in the active window, so the key presses of the tests would go
        // nowhere without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

        // With a key the login offers a one-time code, which the list of enabled commands below
        // counts on.
        login.login->totp = "JBSWY3DPEHPK3PXP";
        login = awaitTask(vault().saveItem(login)).item;
        card = VaultItem(ItemType::card, "Bank", newID(), now);
        card.card->number = "4111111111111111";
        card.login = LoginData("ann", "not-the-number"); // another client's extra part
        card = awaitTask(vault().saveItem(card)).item;
        note = awaitTask(vault().saveItem(VaultItem(ItemType::note, "Note", newID(), now))).item;
        // A known text on Qt's clipboard, so that a test can tell when nothing was copied there.
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override {
        // The window refers to the app model and the state, so it goes first, then the widgets it
        // discarded, and only then what the base class holds.
        window.reset();
        deleteDiscarded();
        AppModelTest::TearDown();
    }

    // A missing command is reported by name but still returned as null, so the failure message
    // comes before the crash of a caller that uses it.
    QAction* command(const char* name) const {
        QAction* action = window->menuBar()->findChild<QAction*>(QStringLiteral("command.") + name);
        EXPECT_TRUE(action) << name;
        return action;
    }

    // The menu as it is drawn in the current scheme, saved as <gallery>/<name>-dark or -light.png.
    static QImage shootMenu(QMenu& menu, const QString& name) {
        QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so whatever the menu leaves unpainted would
        // otherwise be random.
        image.fill(Qt::transparent);
        menu.render(&image);
        Gallery::save(image, name + (Appearance::shared().isDark() ? "-dark" : "-light"));
        return image;
    }

    // Gives the names without their "command." prefix of 8 characters, so "command.find" becomes
    // "find". Settings and Quit are left out, which lets a locked vault be expected to give an
    // empty list.
    QStringList enabledCommands() const {
        QStringList names;
        for (QAction* action : window->menuBar()->findChildren<QAction*>(QRegularExpression("^command\\.")))
            if (action->isEnabled() && action->objectName() != "command.settings" &&
                action->objectName() != "command.quit")
                names.append(action->objectName().mid(8));
        // Sorted, so that the comparison does not depend on where an action stands in the menus.
        names.sort();
        return names;
    }

    // Goes through the window state alone; the list widget here is not tied to the selection.
    void select(const VaultItem& item) { state.setSelectedItemID(item.id); }
    // Sent to the widget as a real key press, so the widget may claim the key before the menu's
    // shortcut gets it.
    void pressCopy(QWidget* target) { QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier); }
    // Reads the test's pasteboard, where items are copied to, and is empty when nothing was put
    // there.
    std::optional<QString> copiedSecret() const { return pasteboard.text(u"text/plain"); }
};

// Already in sorted order, as enabledCommands() returns its names. Copy Password is among them
// even with no item selected, since it also serves the focused field.
const QStringList everyUnlockedCommand{"copyPassword", "find",     "lockVault",     "newCard",  "newFolder",
                                       "newIdentity",  "newLogin", "newSecureNote", "newVault", "syncNow"};

// Sorts after joining, because the lists are compared element by element.
QStringList with(QStringList names, const QStringList& more) {
    names += more;
    names.sort();
    return names;
}

} // namespace

TEST_F(MenuCommands, AreEnabledByTheVaultStateAndTheSelectedItem) {
    EXPECT_EQ(enabledCommands(), everyUnlockedCommand);
    select(login);
    const QStringList selected{"editItem", "favorite", "deleteItem"};
    EXPECT_EQ(enabledCommands(),
              with(everyUnlockedCommand, selected + QStringList{"copyUsername", "copyOneTimeCode"}));
    // The card has a login part with a user name, so Copy Username is offered beside its number.
    // Its password offers no command of its own.
    select(card);
    EXPECT_EQ(enabledCommands(),
              with(everyUnlockedCommand, selected + QStringList{"copyCardNumber", "copyUsername"}));
    select(note);
    EXPECT_EQ(enabledCommands(), with(everyUnlockedCommand, selected));

    // A key present but empty offers no code; a card without a number nothing to copy.
    VaultItem emptyKey = login;
    emptyKey.login->totp = "";
    awaitTask(vault().saveItem(emptyKey));
    // Only the id is taken from the fixture's copy, which still has the old key. The command has
    // to judge the item stored in the vault.
    select(login);
    EXPECT_FALSE(command("copyOneTimeCode")->isEnabled());
    VaultItem numberless = card;
    numberless.card->number.clear();
    awaitTask(vault().saveItem(numberless));
    select(card);
    EXPECT_FALSE(command("copyCardNumber")->isEnabled());

    // Locked or signed out, nothing can act; a focused field there copies its selection by itself.
    app->lock();
    EXPECT_EQ(enabledCommands(), QStringList{});
    EXPECT_FALSE(command("favorite")->isChecked());
    // The unlock screen is a plain widget here, so the test puts in a field to copy from.
    auto* unlockField = new QLineEdit("typed here", window->rootView().currentScreen());
    unlockField->show();
    unlockField->setFocus();
    unlockField->selectAll();
    pressCopy(unlockField);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "typed here");
    // The copy went to Qt's clipboard through the field itself; the item still selected from
    // before the lock gave nothing.
    EXPECT_FALSE(copiedSecret());
    awaitTask(vault().logout());
    EXPECT_EQ(enabledCommands(), QStringList{});
}

TEST_F(MenuCommands, SyncNowWaitsForARunningSyncAndForANewSignIn) {
    // The task runs up to its first wait as soon as it is made, so the sync is already under way
    // when the command is checked.
    QCoro::Task<> running = app->syncQuietly();
    EXPECT_FALSE(command("syncNow")->isEnabled());
    awaitTask(std::move(running));
    EXPECT_TRUE(command("syncNow")->isEnabled());
    command("syncNow")->trigger();
    // The trigger only starts the sync; the toast comes when it has ended.
    settle();
    EXPECT_EQ(toastText(), "Up to date");

    // The server ends the session: a new sign-in is needed.
    server.revokeToken(token.toStdString());
    awaitTask(app->syncNow());
    // Either outcome is accepted: the vault still open but asking for a sign-in, or signed out
    // altogether.
    ASSERT_TRUE(vault().needsSignIn() || vault().state() == State::loggedOut);
    EXPECT_FALSE(command("syncNow")->isEnabled());
}

// The login stays selected throughout, so each step shows whether the focused widget or the item
// wins the copy.
TEST_F(MenuCommands, CtrlCCopiesTheSelectedTextOfAFocusedFieldAndElseTheItemsSecret) {
    select(login);
    field->setText("search words");
    field->setFocus();
    field->selectAll();
    pressCopy(field);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "search words");
    EXPECT_FALSE(copiedSecret());

    // A focused field with nothing selected takes the key and copies nothing; so does a password field.
    QGuiApplication::clipboard()->setText("before");
    field->deselect();
    // The field keeps the key although it has nothing to give. If it let the key pass, the login's
    // password would be copied without the user having asked for it.
    pressCopy(field);
    secretField->setText("hunter2");
    secretField->setFocus();
    secretField->selectAll();
    pressCopy(secretField);
    // The same through the menu while the password field still has the focus: neither its text nor
    // the item's password is copied.
    command("copyPassword")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(copiedSecret());

    // The item list lets the item copy its password, as a secret.
    list->setFocus();
    pressCopy(list);
    EXPECT_EQ(copiedSecret(), login.login->password);
    // The concealed type marks the copy as a secret; a user name, copied below in the card's test,
    // goes without it.
    EXPECT_TRUE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");

    // The menu's entry with the pointer: a field's selection first.
    field->setFocus();
    // The login could give its password here, yet the selected words go first.
    field->selectAll();
    command("copyPassword")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "search words");
}

TEST_F(MenuCommands, CopyingACardTakesItsNumberAndANoteCopiesNothing) {
    list->setFocus();
    select(card);
    pressCopy(list);
    // The number and not the password in the card's login part, which differs so that a mix-up
    // would show.
    EXPECT_EQ(copiedSecret(), "4111111111111111");
    EXPECT_EQ(toastText(), "Card number copied · clears in 30 s");
    // Emptied so that the next check can pass only through the command's own copy.
    pasteboard.clearContents();
    command("copyCardNumber")->trigger();
    EXPECT_EQ(copiedSecret(), "4111111111111111");

    command("copyUsername")->trigger();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "ann");
    // A user name is no secret: it has no concealed mark, and its toast names no time after which
    // it clears.
    EXPECT_FALSE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Username copied");

    select(note);
    pasteboard.clearContents();
    // Copy Password stays enabled for a note but finds nothing in it to copy, so the emptied
    // pasteboard stays empty.
    pressCopy(list);
    EXPECT_FALSE(copiedSecret());

    // Locked: the copy reaches nothing but a field, and the unlock screen has none here.
    select(login);
    app->lock();
    // The command is disabled while locked, and trigger() on a disabled action does nothing.
    command("copyPassword")->trigger();
    EXPECT_FALSE(copiedSecret());
}

TEST_F(MenuCommands, TheItemCommandsActOnTheSelectionThroughTheWindowState) {
    select(login);
    command("copyOneTimeCode")->trigger();
    EXPECT_EQ(toastText(), "Code copied · clears in 30 s");

    command("editItem")->trigger();
    // The command only posts a request in the state; this window has no editor to open, so the
    // request itself is checked.
    ASSERT_TRUE(state.editor());
    EXPECT_FALSE(state.editor()->isNew);
    EXPECT_EQ(state.editor()->item, *vault().item(login.id));

    // The Delete key in a text field edits the text; in the item list it asks to delete the item.
    field->setText("mail");
    field->setFocus();
    // With the cursor before the first letter Delete takes the "m", so "ail" shows that the key
    // reached the field and not the menu.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "ail");
    EXPECT_FALSE(state.itemPendingDelete());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_TRUE(state.itemPendingDelete());
    EXPECT_EQ(state.itemPendingDelete()->subject, *vault().item(login.id));
    EXPECT_TRUE(vault().item(login.id)); // nothing is deleted before the confirmation

    EXPECT_FALSE(command("favorite")->isChecked());
    // The first trigger starts a save that turns the favourite on. If the second were not ignored,
    // it would turn it off again and the checks below would fail.
    command("favorite")->trigger();
    command("favorite")->trigger(); // ignored while the first save runs
    // The id stays in this set while the save runs, which is how the test sees both its start and
    // its end.
    EXPECT_TRUE(app->itemActions().savingItemIDs().contains(login.id));
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_TRUE(vault().item(login.id)->favorite);
    EXPECT_TRUE(command("favorite")->isChecked());
}

TEST_F(MenuCommands, TheFileAndEditCommandsPostTheirRequests) {
    const VaultFolder folder = awaitTask(vault().saveFolder(VaultFolder("Work", newID())));
    const Vault team = awaitTask(vault().createVault("Team"));
    struct Case {
        VaultFilter filter;
        QString vaultID;
    } cases[] = {
        {VaultFilter::inFolder(folder.id), "default"}, {VaultFilter::inVault(team.id), team.id},
        {VaultFilter::favorites(), "default"},         {VaultFilter::ofType(ItemType::card), "default"},
        {VaultFilter::noFolder(), "default"},
    };
    // A new folder goes into the vault the filter points to. Only the team filter names another
    // one; the folder Work was saved in the default vault, and favourites, a type or no folder
    // belong to none, so they fall back to it.
    for (const Case& c : cases) {
        state.setFilter(c.filter);
        command("newFolder")->trigger();
        ASSERT_TRUE(state.folderRequest());
        // No folder in the request means a new one is to be made, as no vault does in the request
        // below.
        EXPECT_FALSE(state.folderRequest()->folder);
        EXPECT_EQ(state.folderRequest()->vaultID, c.vaultID);
    }

    command("newVault")->trigger();
    ASSERT_TRUE(state.vaultRequest());
    EXPECT_FALSE(state.vaultRequest()->vault);

    state.setFilter(VaultFilter::favorites());
    // A login made while the favourites are shown starts as a favourite, so that it appears in the
    // list the user is looking at.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(state.editor());
    EXPECT_EQ(state.editor()->item.type, ItemType::login);
    EXPECT_TRUE(state.editor()->item.favorite);
    // A request for a new item leaves an open editor standing, so it has to be cleared before New
    // Identity can post its own.
    state.setEditor(std::nullopt); // its sheet closed
    command("newIdentity")->trigger();
    EXPECT_EQ(state.editor()->item.type, ItemType::identity);

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(state.focusSearchTick(), 1);

    // Comes last, because locking disables all the commands checked before it.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(vault().state(), State::locked);
}

TEST_F(MenuCommands, ShortcutsReadAsThisDesktopWritesThem) {
    EXPECT_EQ(command("lockVault")->shortcut(), CommandShortcuts::lockVault());
    EXPECT_EQ(CommandShortcuts::helpText("Lock the vault", CommandShortcuts::lockVault()),
              "Lock the vault (Ctrl+L)");
    EXPECT_EQ(CommandShortcuts::deleteItem().toString(QKeySequence::NativeText), "Del");
    EXPECT_EQ(CommandShortcuts::copyOneTimeCode().toString(QKeySequence::NativeText), "Ctrl+Alt+C");
    EXPECT_EQ(CommandShortcuts::newFolder().toString(QKeySequence::NativeText), "Ctrl+Shift+N");
}

// The menu bar and its menus are drawn in the program's font and the glass colours of each scheme,
// with their texts and shortcuts as they were.
TEST_F(MenuCommands, TheMenusWearTheProgramsFontAndTheGlassColours) {
    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(bar->font(), GlassMenuStyle::font());
    EXPECT_LT(bar->sizeHint().height(), 30);
    auto* file = bar->findChild<QMenu*>("menu.file");
    ASSERT_TRUE(file);
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        // A widget gets its style's font when it is polished, which otherwise happens only when it
        // is first shown.
        menu->ensurePolished();
        EXPECT_EQ(menu->font(), GlassMenuStyle::font()) << menu->title().toStdString();
    }
    // The menu is never popped up, so it is given its size here before it is rendered.
    file->resize(file->sizeHint());
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        Gallery::shoot(*window, "shell-menu-bar", scheme);
        const ScopedAppearance appearance(scheme);
        const QImage image = shootMenu(*file, "shell-menu-file");
        const QColor panel = Glass::current(GlassToken::panelSolid);
        // Read 3 pixels in from the right edge and halfway down, beyond the shortcuts, where only
        // the panel's fill should be.
        EXPECT_TRUE(colorsNear(pixelAt(image, {file->width() - 3.0, file->height() / 2.0}), panel));
        const QColor edge = pixelAt(image, {0, file->height() / 2.0});
        EXPECT_FALSE(colorsNear(edge, panel, 3)) << describe(edge).toStdString();
        // Counts the pixels close to the main text colour. The wide tolerance of 24 takes in
        // softened edges of letters, and more than 50 hits show that entries were really drawn in
        // it.
        int text = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                text += colorsNear(image.pixelColor(x, y), Glass::current(GlassToken::t1), 24);
        EXPECT_GT(text, 50);
    }
    // The style changes only the look: the key and the text of a command are the same after
    // drawing.
    EXPECT_EQ(command("lockVault")->shortcut(), CommandShortcuts::lockVault());
    EXPECT_EQ(command("lockVault")->text(), "Lock Vault");
}

// A disabled entry is drawn in the scheme's disabled text colour alone: no light copy of its text
// under it (the platform style's etching), which in dark made it look heavier than the enabled ones.
TEST_F(MenuCommands, DisabledEntriesAreDrawnInTheDisabledTextColourAlone) {
    auto* item = window->menuBar()->findChild<QMenu*>("menu.item");
    ASSERT_TRUE(item);
    QAction* disabled = command("copyUsername"); // no item is selected
    ASSERT_FALSE(disabled->isEnabled());
    item->ensurePolished();
    item->resize(item->sizeHint());
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const ScopedAppearance appearance(scheme);
        const QImage image = shootMenu(*item, "shell-menu-item");
        const QColor panel = Glass::current(GlassToken::panelSolid);
        const QColor ink = Glass::current(GlassToken::t4);
        // Smoothed letters blend the ink with the panel, so their lightness lies between the two,
        // give or take 3 for rounding. With a panel at 40 and ink at 110 the range is 37 to 113,
        // and a light copy at 255 falls outside.
        const int lightest = std::max(panel.lightness(), ink.lightness()) + 3;
        const int darkest = std::min(panel.lightness(), ink.lightness()) - 3;
        // One pixel is taken off each side so that the neighbouring entries do not count.
        const QRect entry = item->actionGeometry(disabled).adjusted(1, 1, -1, -1);
        int inked = 0, outside = 0;
        for (int y = entry.top(); y <= entry.bottom(); ++y)
            for (int x = entry.left(); x <= entry.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                outside += pixel.lightness() > lightest || pixel.lightness() < darkest;
                inked += colorsNear(pixel, ink, 16);
            }
        EXPECT_EQ(outside, 0) << "pixels off the way from the panel to the disabled text colour";
        // Without this an entry drawn with no text at all would pass, since it has no pixels
        // outside the range either.
        EXPECT_GT(inked, 20);
    }
}

// Platform themes differ (qt6ct gives Quit no key, most give Settings none): the platform's keys
// where it has some, else Ctrl+Q and Ctrl+, as on the desktops that name them.
TEST_F(MenuCommands, QuitAndSettingsKeepAKeyWhereThePlatformGivesNone) {
    const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q), ctrlComma(Qt::CTRL | Qt::Key_Comma);
    // Fixed lists make this independent of the theme in use: an empty list gives the fallback,
    // while Alt+F4 alone stays alone and Ctrl+Q is not added to it.
    EXPECT_EQ(CommandShortcuts::bindingsOr({}, ctrlQ), QList<QKeySequence>{ctrlQ});
    const QKeySequence altF4(Qt::ALT | Qt::Key_F4);
    EXPECT_EQ(CommandShortcuts::bindingsOr({altF4}, ctrlQ), QList<QKeySequence>{altF4});
    EXPECT_EQ(command("quit")->shortcuts(), CommandShortcuts::quit());
    EXPECT_EQ(command("settings")->shortcuts(), CommandShortcuts::settings());
    // The key can be foretold only where the platform names none; elsewhere the checks above and
    // below have to do.
    if (QKeySequence::keyBindings(QKeySequence::Preferences).isEmpty())
        EXPECT_EQ(command("settings")->shortcut(), ctrlComma);
    if (QKeySequence::keyBindings(QKeySequence::Quit).isEmpty())
        EXPECT_EQ(command("quit")->shortcut(), ctrlQ);
    EXPECT_FALSE(command("quit")->shortcut().isEmpty());
    EXPECT_FALSE(command("settings")->shortcut().isEmpty());
}

// Needs neither window nor vault: the entries are added to a bare menu and the choice comes back
// through the callback.
TEST(NewItemMenu, OffersTheFourKindsInOrderAndHandsOverTheChoice) {
    QMenu menu;
    QList<ItemType> chosen;
    NewItemMenuItems::addTo(menu, [&](const ItemType& type) { chosen.append(type); });
    QStringList titles;
    QStringList symbols;
    for (QAction* action : menu.actions()) {
        titles.append(action->text());
        // The symbol's name travels as a property of the action, so it is read as one rather than
        // from the icon.
        symbols.append(action->property("systemImage").toString());
    }
    EXPECT_EQ(titles, (QStringList{"Login", "Secure Note", "Card", "Identity"}));
    EXPECT_EQ(symbols,
              (QStringList{"key.fill", "note.text", "creditcard.fill", "person.text.rectangle.fill"}));
    // Found by object name and not by position; one trigger has to hand over exactly one type.
    menu.findChild<QAction*>("newItem.card")->trigger();
    EXPECT_EQ(chosen, QList<ItemType>{ItemType::card});
}
