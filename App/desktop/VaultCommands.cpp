/*
 * Builds the File, Edit and Item menus and turns each chosen entry into a call on the app model,
 * its item actions or the MacState. Entries that share a condition are kept in lists, and those
 * with a condition of their own in single pointers. Signals of the vault and of the selection lead
 * to refresh(), which re-reads the flags through VaultCommandRules. The item handlers look the
 * selection up again when they run, so they do not depend on what the last refresh() saw.
 */
#include "App/desktop/VaultCommands.h"

#include "App/desktop/AppWideShortcuts.h"
#include "App/desktop/StandardCopy.h"
#include "App/desktop/VaultCommandRules.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/ItemActions.h"
#include "App/model/MacState.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quiventra {

// The menu bar is the parent, so this object goes with it; app and state are held by reference and
// must outlive it. The menus are built before the first refresh(), which uses the stored action
// pointers without testing them.
VaultCommands::VaultCommands(AppModel& app, MacState& state, QMenuBar& menuBar, Application application)
    : QObject(&menuBar), m_app(app), m_state(state) {
    addFileMenu(menuBar, application);
    addEditMenu(menuBar);
    addItemMenu(menuBar);
    VaultClient& vault = m_app.vault();
    // itemsChanged matters even when the selection stays: an edit that empties the selected
    // login's username must disable Copy Username.
    for (auto changed : {&VaultClient::stateChanged, &VaultClient::isSyncingChanged,
                         &VaultClient::needsSignInChanged, &VaultClient::itemsChanged})
        connect(&vault, changed, this, &VaultCommands::refresh);
    connect(&m_state, &MacState::selectedItemIDChanged, this, &VaultCommands::refresh);
    // The signals tell of changes only, so the state at the start is read once here.
    refresh();
}

// The connection has this object as its context, so an entry's action is not called after the
// object is gone.
QAction* VaultCommands::add(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                            std::function<void()> action) {
    QAction* entry = menu->addAction(text);
    entry->setObjectName(QStringLiteral("command.") + QString::fromLatin1(name));
    entry->setShortcut(shortcut);
    connect(entry, &QAction::triggered, this, std::move(action));
    return entry;
}

void VaultCommands::addFileMenu(QMenuBar& menuBar, const Application& application) {
    QMenu* file = menuBar.addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("menu.file"));
    // This assigns the list, while the later steps append to it. File must therefore be built
    // before Edit and Item, or their entries would be dropped from the list and no longer follow
    // the lock state.
    m_unlockedOnly = {
        add(file, "newLogin", QStringLiteral("New Login"), CommandShortcuts::newLogin(),
            [this] { newItem(ItemType::login); }),
        add(file, "newSecureNote", QStringLiteral("New Secure Note"), {},
            [this] { newItem(ItemType::note); }),
        add(file, "newCard", QStringLiteral("New Card"), {}, [this] { newItem(ItemType::card); }),
        add(file, "newIdentity", QStringLiteral("New Identity"), {}, [this] { newItem(ItemType::identity); }),
        add(file, "newFolder", QStringLiteral("New Folder…"), CommandShortcuts::newFolder(),
            [this] {
                // Read when the command is chosen, so the vault follows the filter in effect then
                // and not the one at building time.
                const QString vaultID = m_state.effectiveFilter().vaultID(m_app.vault().folders());
                m_state.setFolderRequest(MacFolderRequest::make(std::nullopt, vaultID));
            }),
        add(file, "newVault", QStringLiteral("New Vault…"), {},
            [this] { m_state.setVaultRequest(MacVaultRequest::make(std::nullopt)); }),
    };
    file->addSeparator();
    m_syncNow = add(file, "syncNow", QStringLiteral("Sync Now"), CommandShortcuts::syncNow(), [this] {
        m_app.syncNow(); // reports its outcome as a toast
    });
    QAction* lockVault = add(file, "lockVault", QStringLiteral("Lock Vault"), CommandShortcuts::lockVault(),
                             [this] { m_app.lock(); });
    m_unlockedOnly.append(lockVault);
    // What the application menu holds elsewhere: the settings and quitting.
    file->addSeparator();
    // The function is copied into the handler, because application is a parameter of the
    // constructor and is gone when the entry is chosen. The handler tests it first, since calling
    // an empty std::function throws.
    add(file, "settings", QStringLiteral("Settings…"), {}, [show = application.showSettings] {
        if (show)
            show();
    })->setShortcuts(CommandShortcuts::settings());
    QAction* quit = add(file, "quit", QStringLiteral("Quit Quiventra"), {}, [quit = application.quit] {
        if (quit)
            quit();
    });
    // setShortcuts gives one action several keys, where add() sets a single one.
    quit->setShortcuts(CommandShortcuts::quit());
    // Locking and quitting by key work over every window, sheet and menu of the program.
    new AppWideShortcuts({lockVault, quit}, this);
}

void VaultCommands::addEditMenu(QMenuBar& menuBar) {
    QMenu* edit = menuBar.addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("menu.edit"));
    // A counter and not a flag: going from 4 to 5 is a change even when the search was asked for
    // just before, so choosing Find again is noticed again.
    m_unlockedOnly.append(add(edit, "find", QStringLiteral("Find"), CommandShortcuts::find(),
                              [this] { m_state.setFocusSearchTick(m_state.focusSearchTick() + 1); }));
}

void VaultCommands::addItemMenu(QMenuBar& menuBar) {
    QMenu* item = menuBar.addMenu(QStringLiteral("Item"));
    item->setObjectName(QStringLiteral("menu.item"));
    // Like every command, it needs an unlocked vault: a focused field of the sign-in or unlock screen
    // copies its selection by itself.
    m_unlockedOnly.append(add(item, "copyPassword", QStringLiteral("Copy Password"), CommandShortcuts::copy(),
                              [this] { copyCommand(); }));
    m_copyCardNumber =
        add(item, "copyCardNumber", QStringLiteral("Copy Card Number"), CommandShortcuts::copy(), [this] {
            // True ends the command before the selected item is looked up.
            if (StandardCopy::perform())
                return;
            withSelection([this](const VaultItem& selected) {
                if (const auto copy = VaultCommandRules::cardNumberCopy(selected))
                    m_app.itemActions().copy(copy->text, copy->label, true);
            });
        });
    // Shown with Ctrl+C for the pointer; the key itself belongs to Copy Password alone.
    m_copyCardNumber->setShortcutContext(Qt::WidgetShortcut);
    m_copyUsername =
        add(item, "copyUsername", QStringLiteral("Copy Username"), CommandShortcuts::copyUsername(), [this] {
            withSelection([this](const VaultItem& selected) {
                if (selected.login)
                    m_app.itemActions().copy(selected.login->username, QStringLiteral("Username"), false);
            });
        });
    m_copyOneTimeCode =
        add(item, "copyOneTimeCode", QStringLiteral("Copy One-Time Code"),
            CommandShortcuts::copyOneTimeCode(), [this] {
                withSelection([this](const VaultItem& selected) { m_app.itemActions().copyCode(selected); });
            });
    item->addSeparator();
    // The editor gets the item as the vault holds it at this moment, through withSelection(), not
    // a copy taken when the entry was enabled.
    QAction* edit = add(item, "editItem", QStringLiteral("Edit Item…"), CommandShortcuts::editItem(), [this] {
        withSelection(
            [this](const VaultItem& selected) { m_state.openEditor(EditorRequest::make(selected, false)); });
    });
    m_favorite = add(item, "favorite", QStringLiteral("Favorite"), CommandShortcuts::favorite(), [this] {
        withSelection([this](const VaultItem& selected) { m_app.itemActions().toggleFavorite(selected); });
        // Choosing a checkable action flips its mark before this handler runs. Reading the item
        // again puts the mark back to the stored value, also when the toggle changed nothing or
        // has not taken effect yet.
        refresh();
    });
    m_favorite->setCheckable(true);
    item->addSeparator();
    QAction* remove =
        add(item, "deleteItem", QStringLiteral("Delete Item…"), CommandShortcuts::deleteItem(), [this] {
            // Nothing is deleted here; the handler only places a request for the item in the
            // state.
            withSelection([this](const VaultItem& selected) {
                m_state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(selected));
            });
        });
    // Edit, Favorite and Delete need an item but no particular content, so one flag serves the
    // three. With the vault locked there is no selected item, which disables them as well.
    m_itemSelected = {edit, m_favorite, remove};
}

// For a selected card this passes on the card's number, although the menu entry is called Copy
// Password. When the item has nothing to copy, the command ends without doing anything.
void VaultCommands::copyCommand() {
    if (StandardCopy::perform())
        return;
    withSelection([this](const VaultItem& selected) {
        if (const auto copy = VaultCommandRules::secretCopy(selected))
            m_app.itemActions().copy(copy->text, copy->label, true);
    });
}

void VaultCommands::newItem(const ItemType& type) {
    m_state.newItem(type, m_app.vault().folders());
}

// Locked or without a selection, the action is not called. The item passed is a local copy, so a
// change to the vault during the action does not alter it; the reference holds only until this
// method returns.
void VaultCommands::withSelection(const std::function<void(const VaultItem&)>& action) {
    if (const std::optional<VaultItem> selected = VaultCommandRules::selectedItem(m_app.vault(), m_state))
        action(*selected);
}

// Takes one set of flags and applies it to the entries. After a lock, unlocked is false and no
// item is found, so the listed and single entries go off and the Favorite mark is cleared.
// Settings and Quit are in no list and stay enabled.
void VaultCommands::refresh() {
    const VaultCommandRules::Enabled enabled = VaultCommandRules::enabled(m_app.vault(), m_state);
    for (QAction* entry : m_unlockedOnly)
        entry->setEnabled(enabled.unlocked);
    m_syncNow->setEnabled(enabled.syncNow);
    m_copyCardNumber->setEnabled(enabled.copyCardNumber);
    m_copyUsername->setEnabled(enabled.copyUsername);
    m_copyOneTimeCode->setEnabled(enabled.copyOneTimeCode);
    for (QAction* entry : m_itemSelected)
        entry->setEnabled(enabled.itemSelected);
    // setChecked() emits toggled and not triggered, so this does not run the Favorite handler,
    // which itself calls refresh().
    m_favorite->setChecked(enabled.favoriteChecked);
}

} // namespace quiventra
