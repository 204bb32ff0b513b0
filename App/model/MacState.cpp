/*
 * Holds what the main window shows and asks for: filter, selection, search text, and pending
 * editor, name-sheet and delete requests. Every change goes through a setter that names its own
 * signal. Higher-level calls such as newItem and reveal combine these setters, reading the filter
 * in force to decide what a new item inherits or whether an item can be seen.
 */
#include "App/model/MacState.h"

#include "QuiventraKit/model/VaultID.h"

#include <algorithm>

namespace quiventra {

MacState::MacState(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

void MacState::setFilter(std::optional<VaultFilter> filter) {
    assign(m_filter, std::move(filter), &MacState::filterChanged);
}

void MacState::setSelectedItemID(std::optional<QString> id) {
    assign(m_selectedItemID, std::move(id), &MacState::selectedItemIDChanged);
}

void MacState::setSearch(QString search) {
    assign(m_search, std::move(search), &MacState::searchChanged);
}

void MacState::setFocusSearchTick(qint64 tick) {
    assign(m_focusSearchTick, tick, &MacState::focusSearchTickChanged);
}

void MacState::setEditor(std::optional<EditorRequest> request) {
    // Editor requests define no equality, so this cannot be a setter that skips equal values; each
    // request counts as new.
    announce(m_editor, std::move(request), &MacState::editorChanged);
}

void MacState::setFolderRequest(std::optional<MacFolderRequest> request) {
    announce(m_folderRequest, std::move(request), &MacState::folderRequestChanged);
}

void MacState::setVaultRequest(std::optional<MacVaultRequest> request) {
    announce(m_vaultRequest, std::move(request), &MacState::vaultRequestChanged);
}

void MacState::setItemPendingDelete(std::optional<MacDeleteRequest<VaultItem>> request) {
    // Delete requests compare by subject and ignore their id, so a repeated request for the same
    // item equals the pending one.
    assign(m_itemPendingDelete, std::move(request), &MacState::itemPendingDeleteChanged);
}

void MacState::setFolderPendingDelete(std::optional<MacDeleteRequest<VaultFolder>> request) {
    assign(m_folderPendingDelete, std::move(request), &MacState::folderPendingDeleteChanged);
}

void MacState::setVaultPendingDelete(std::optional<MacDeleteRequest<Vault>> request) {
    assign(m_vaultPendingDelete, std::move(request), &MacState::vaultPendingDeleteChanged);
}

// Drops the open requests and the search text; filter and selection stay as they are.
void MacState::clearSensitive() {
    setEditor(std::nullopt);
    setFolderRequest(std::nullopt);
    setVaultRequest(std::nullopt);
    setItemPendingDelete(std::nullopt);
    setFolderPendingDelete(std::nullopt);
    setVaultPendingDelete(std::nullopt);
    setSearch(QString());
}

void MacState::openEditor(EditorRequest request) {
    // An open editor is kept and only brought to the front. The new request is dropped, so the
    // edit under way is not replaced.
    if (m_editor) {
        emit editorToFront();
        return;
    }
    setEditor(std::move(request));
}

void MacState::newItem(const ItemType& type, const QList<VaultFolder>& folders) {
    const VaultFilter current = effectiveFilter();
    VaultItem item(type, QString(), VaultID::newID(), m_clock());
    // The new item starts where the user is looking: a folder filter gives it that folder, the
    // favourites filter marks it as favourite, and the vault is worked out from the filter and
    // folders.
    if (current.which() == VaultFilter::Case::folder)
        item.folderId = current.id();
    item.favorite = current.which() == VaultFilter::Case::favorites;
    item.vaultId = current.vaultID(folders);
    openEditor(EditorRequest::make(std::move(item), true));
}

void MacState::reveal(const VaultItem& item, const QList<VaultItem>& items,
                      const QList<VaultFolder>& folders) {
    revealIn(item, items, folders);
}

void MacState::reveal(const VaultItem& item, const VaultItemList& items, const QList<VaultFolder>& folders) {
    revealIn(item, items, folders);
}

template <typename Items>
void MacState::revealIn(const VaultItem& item, const Items& items, const QList<VaultFolder>& folders) {
    // Cleared first, because the check below tests only the filter and a leftover search could
    // still hide the item.
    setSearch(QString());
    const VaultFilter filter = effectiveFilter();
    const QSet<QString> folderIDs = filter.folderIDs(folders);
    // The item must be in the list and pass the filter; failing either one falls back to showing
    // all items.
    const bool visible = std::any_of(items.begin(), items.end(), [&](const VaultItem& entry) {
        return entry.id == item.id && filter.keeps(entry, folderIDs);
    });
    if (!visible)
        setFilter(VaultFilter::all());
    // Set last, so whoever reacts to the selection already finds a search and filter chosen to
    // show the item.
    setSelectedItemID(item.id);
}

} // namespace quiventra
