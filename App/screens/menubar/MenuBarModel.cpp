/*
 * Decides what the tray popup offers and what its actions do, without drawing anything. The static
 * functions work from their arguments alone; the members feed them the vault's state, its search
 * matches and the current query. Return runs through results() and returnAction() to copy() or
 * open(). The copying itself is left to the application's item actions and the revealing to
 * MacState, so the query is the one value that changes here.
 */
#include "App/screens/menubar/MenuBarModel.h"

#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/model/MacState.h"
#include "App/model/ToastCenter.h"

namespace quiventra {

namespace {

// An empty string counts as no value, so no button offers to copy nothing.
bool has(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace

MenuBarModel::MenuBarModel(AppModel& app, MacState& state, std::function<void()> openMainWindow,
                           QObject* parent)
    : QObject(parent), m_app(app), m_state(state), m_openMainWindow(std::move(openMainWindow)) {
    // `this` is also the context object, so the connection ends with the model and the lambda
    // cannot run after it is gone.
    connect(&m_app.vault(), &VaultClient::stateChanged, this, [this] { setQuery(QString()); });
}

void MenuBarModel::setQuery(QString query) {
    // Setting the same text again emits nothing, so a search field bound both ways comes to rest.
    if (query == m_query)
        return;
    m_query = std::move(query);
    emit queryChanged();
}

std::optional<MenuBarModel::LockedPanel> MenuBarModel::lockedPanel(VaultClient::State state) {
    switch (state) {
    case VaultClient::State::loggedOut:
        return LockedPanel{QStringLiteral("Not Signed In"), QStringLiteral("Open Quiventra and sign in."),
                           QStringLiteral("person.crop.circle")};
    case VaultClient::State::locked:
        return LockedPanel{QStringLiteral("Vault Locked"),
                           QStringLiteral("Unlock Quiventra to search and copy."), QStringLiteral("lock")};
    case VaultClient::State::unlocked:
        break;
    }
    return std::nullopt;
}

std::optional<MenuBarModel::LockedPanel> MenuBarModel::lockedPanel() const {
    return lockedPanel(m_app.vault().state());
}

QList<VaultItem> MenuBarModel::results() const {
    // Checked before searching, so the list is empty unless the vault is open, whatever the query
    // holds.
    if (m_app.vault().state() != VaultClient::State::unlocked)
        return {};
    return results(m_app.vault().search(m_query));
}

// With three logins and ten others among the matches, `others` stops at eight and mid(0, 5) adds
// its first five, which makes eight in all.
QList<VaultItem> MenuBarModel::results(const VaultItemList& matches) {
    QList<VaultItem> logins, others;
    for (const VaultItem& item : matches) {
        if (item.type.kind() == ItemType::login) {
            logins.append(item);
            // Eight logins fill the list, so later matches cannot alter it. mid(0, 0) then adds
            // nothing.
            if (logins.size() == maxResults)
                break;
        } else if (others.size() < maxResults) {
            others.append(item);
        }
    }
    logins.append(others.mid(0, maxResults - logins.size()));
    return logins;
}

MenuBarModel::EmptyResults MenuBarModel::emptyResults(bool vaultIsEmpty) {
    if (vaultIsEmpty)
        return {QStringLiteral("Your Vault Is Empty"), QStringLiteral("lock.shield")};
    return {QStringLiteral("No Matches"), QStringLiteral("magnifyingglass")};
}

QList<MenuBarModel::CopyButton> MenuBarModel::copyButtons(const VaultItem& item, bool isFirst) {
    QList<CopyButton> buttons;
    // The kind and its data both have to be there, as the data is optional. The order of the
    // appends is the order of the buttons.
    if (item.type.kind() == ItemType::login && item.login) {
        const LoginData& login = *item.login;
        if (!login.username.isEmpty())
            buttons.append({Copy::username, QStringLiteral("person"), QStringLiteral("Copy username"),
                            QStringLiteral("menubar.copy.username")});
        if (has(login.totp))
            buttons.append({Copy::code, QStringLiteral("clock"), QStringLiteral("Copy one-time code"),
                            QStringLiteral("menubar.copy.code")});
        if (!login.password.isEmpty())
            buttons.append(
                {Copy::password, QStringLiteral("key"),
                 isFirst ? QStringLiteral("Copy password (Return)") : QStringLiteral("Copy password"),
                 QStringLiteral("menubar.copy.password")});
    } else if (item.type.kind() == ItemType::card && item.card && !item.card->number.isEmpty()) {
        buttons.append({Copy::cardNumber, QStringLiteral("creditcard"), QStringLiteral("Copy card number"),
                        QStringLiteral("menubar.copy.card")});
    }
    return buttons;
}

// Goes by the data and not by the kind. A one-time code is not considered, so a login holding
// nothing else is opened.
MenuBarModel::ReturnAction MenuBarModel::returnAction(const VaultItem& item) {
    if (item.login && !item.login->password.isEmpty())
        return ReturnAction::copyPassword;
    if (item.card && !item.card->number.isEmpty())
        return ReturnAction::copyCardNumber;
    if (item.login && !item.login->username.isEmpty())
        return ReturnAction::copyUsername;
    return ReturnAction::open;
}

MenuBarModel::Footer MenuBarModel::footer() const {
    // Asked first, so a toast takes the footer in any state of the vault, locked included.
    if (m_app.toasts().toast())
        return Footer::toast;
    if (m_app.vault().state() == VaultClient::State::unlocked)
        return Footer::openAndLock;
    return Footer::nothing;
}

void MenuBarModel::copyFirstMatch() {
    // Held in a local list, because `first` refers into it until the action is done.
    const QList<VaultItem> found = results();
    if (found.isEmpty())
        return;
    const VaultItem& first = found.first();
    switch (returnAction(first)) {
    case ReturnAction::copyPassword:
        copy(first, Copy::password);
        break;
    case ReturnAction::copyCardNumber:
        copy(first, Copy::cardNumber);
        break;
    case ReturnAction::copyUsername:
        copy(first, Copy::username);
        break;
    case ReturnAction::open:
        open(first);
        break;
    }
}

void MenuBarModel::copy(const VaultItem& item, Copy what) {
    // An item without the matching data is passed over silently, so a request that does not fit
    // the item copies nothing.
    switch (what) {
    case Copy::username:
        if (item.login)
            m_app.itemActions().copy(item.login->username, QStringLiteral("Username"), false);
        break;
    case Copy::code:
        m_app.itemActions().copyCode(item);
        break;
    case Copy::password:
        if (item.login)
            m_app.itemActions().copy(item.login->password, QStringLiteral("Password"), true);
        break;
    case Copy::cardNumber:
        if (item.card)
            m_app.itemActions().copy(item.card->number, QStringLiteral("Card number"), true);
        break;
    }
}

void MenuBarModel::open(const VaultItem& item) {
    const VaultClient& vault = m_app.vault();
    // Done before the window is brought up, so the item is already selected when it comes to the
    // front.
    m_state.reveal(item, vault.items().toList(), vault.folders());
    openMainWindow();
}

void MenuBarModel::openMainWindow() {
    // Calling an empty std::function would throw, so a model built without a handler does nothing
    // here.
    if (m_openMainWindow)
        m_openMainWindow();
}

void MenuBarModel::lock() {
    m_app.lock();
}

} // namespace quiventra
