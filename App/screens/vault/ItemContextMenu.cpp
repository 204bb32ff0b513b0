/*
 * Fills a menu with the actions that suit one item, copying first and deleting last. The entries
 * capture copies of the item's data and pointers to the app model and the window state, but not
 * the builder, which may be gone when an entry is chosen; the other two must still exist then.
 * Building the menu changes nothing in the vault.
 */
#include "App/screens/vault/ItemContextMenu.h"

#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/model/MacState.h"
#include "App/model/VaultDisplayName.h"

#include <QMenu>

namespace quiventra {

namespace {

QAction* addEntry(QMenu& menu, const QString& text, const QString& systemImage,
                  std::function<void()> action) {
    QAction* entry = menu.addAction(text);
    entry->setProperty("systemImage", systemImage);
    // The menu is the context of the connection, so the action cannot run after the menu is
    // deleted.
    QObject::connect(entry, &QAction::triggered, &menu, std::move(action));
    return entry;
}

} // namespace

void ItemContextMenu::addTo(QMenu& menu) const {
    addCopySection(menu);
    AppModel* app = &m_app;
    MacState* state = &m_state;
    // A local copy for the lambdas: capturing the member would capture `this` instead.
    const VaultItem item = m_item;
    addEntry(menu, QStringLiteral("Edit…"), QStringLiteral("pencil"),
             [state, item] { state->openEditor(EditorRequest::make(item, false)); });
    addEntry(menu,
             item.favorite ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"),
             item.favorite ? QStringLiteral("star.slash") : QStringLiteral("star"),
             [app, item] { app->itemActions().toggleFavorite(item); });
    addMoveMenu(menu);
    menu.addSeparator();
    QAction* remove = addEntry(menu, QStringLiteral("Delete…"), QStringLiteral("trash"), [state, item] {
        state->setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item));
    });
    remove->setProperty("destructive", true);
}

void ItemContextMenu::addCopySection(QMenu& menu) const {
    AppModel* app = &m_app;
    if (m_item.type == ItemType::login) {
        // A login without data counts as one with empty fields: both entries appear, but disabled.
        const LoginData login = m_item.login.value_or(LoginData());
        addEntry(menu, QStringLiteral("Copy Username"), QStringLiteral("person"), [app, login] {
            app->itemActions().copy(login.username, QStringLiteral("Username"), false);
        })->setEnabled(!login.username.isEmpty());
        addEntry(menu, QStringLiteral("Copy Password"), QStringLiteral("key"), [app, login] {
            app->itemActions().copy(login.password, QStringLiteral("Password"), true);
        })->setEnabled(!login.password.isEmpty());
        // Without a key this entry is left out, not disabled. The whole item is handed over at the
        // click, rather than a code fixed when the menu opened.
        if (m_item.login && m_item.login->totp && !m_item.login->totp->isEmpty())
            addEntry(menu, QStringLiteral("Copy One-Time Code"), QStringLiteral("clock"),
                     [app, item = m_item] { app->itemActions().copyCode(item); });
        menu.addSeparator();
    } else if (m_item.type == ItemType::card && m_item.card && !m_item.card->number.isEmpty()) {
        addEntry(menu, QStringLiteral("Copy Card Number"), QStringLiteral("creditcard"),
                 [app, number = m_item.card->number] {
                     app->itemActions().copy(number, QStringLiteral("Card number"), true);
                 });
        // The separator belongs to the branch, so a menu without copy entries does not begin with
        // one.
        menu.addSeparator();
    }
}

void ItemContextMenu::addMoveMenu(QMenu& menu) const {
    const QList<Vault>& vaults = m_app.vault().vaults();
    // With fewer than two vaults there is no submenu, rather than an empty one.
    if (vaults.size() < 2)
        return;
    QMenu* move = menu.addMenu(QStringLiteral("Move to Vault"));
    move->setObjectName(QStringLiteral("itemMenu.move"));
    AppModel* app = &m_app;
    MacState* state = &m_state;
    for (const Vault& vault : vaults) {
        if (vault.id == m_item.vaultId)
            continue;
        // Item and vault are captured by value, since `vaults` refers to the client's own list,
        // which may change while the menu is open.
        addEntry(*move, displayName(vault), QString(), [app, state, item = m_item, vault] {
            // The window state outlives every menu, so it is the context of the follow-up.
            app->itemActions().moveItem(item, vault, state, [app, state](const VaultItem& moved) {
                // Items and folders are read when the move reports back, not when the menu was
                // built.
                state->reveal(moved, app->vault().items(), app->vault().folders());
            });
        });
    }
}

} // namespace quiventra
