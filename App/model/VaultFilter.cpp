/*
 * Decides which items a chosen filter lets through, and what title, symbol and target vault go
 * with it. A filter is a case plus at most one payload: a type, or an id that means a vault or a
 * folder depending on the case. Filtering and counting share one path: the set of existing folder
 * ids is built once, then keeps() is asked about item after item. Equality and hashing read the
 * payload only for the cases that use it, so the two must change together.
 */
#include "App/model/VaultFilter.h"

#include "App/model/ItemTypeSymbols.h"
#include "App/model/VaultDisplayName.h"

#include <algorithm>

namespace quiventra {

namespace {

// The pointer leads into the caller's list and holds only while that list lives unchanged; null
// when no entry has the id.
template <typename T> const T* firstWithID(const QList<T>& list, const QString& id) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const T& entry) { return entry.id == id; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

VaultFilter VaultFilter::ofType(ItemType type) {
    VaultFilter filter(Case::type);
    filter.m_type = std::move(type);
    return filter;
}

VaultFilter VaultFilter::inVault(QString vaultID) {
    VaultFilter filter(Case::vault);
    filter.m_id = std::move(vaultID);
    return filter;
}

VaultFilter VaultFilter::inFolder(QString folderID) {
    VaultFilter filter(Case::folder);
    filter.m_id = std::move(folderID);
    return filter;
}

QList<VaultItem> VaultFilter::apply(const QList<VaultItem>& items, const QList<VaultFolder>& folders) const {
    // The unfiltered case hands back the list itself, without building the id set or testing
    // items.
    if (m_case == Case::all)
        return items;
    const QSet<QString> existing = folderIDs(folders);
    QList<VaultItem> kept;
    for (const VaultItem& item : items)
        if (keeps(item, existing))
            kept.append(item);
    return kept;
}

VaultItemList VaultFilter::apply(const VaultItemList& items, const QList<VaultFolder>& folders) const {
    if (m_case == Case::all)
        return items;
    const QSet<QString> existing = folderIDs(folders);
    VaultItemList::Entries kept;
    // The entry itself is appended, not its item, which is what lets the result share items with
    // the source list.
    for (const VaultItemList::Entry& entry : items.entries())
        if (keeps(entry->item, existing))
            kept.append(entry);
    return VaultItemList(std::move(kept));
}

qsizetype VaultFilter::count(const VaultItemList& items, const QList<VaultFolder>& folders) const {
    if (m_case == Case::all)
        return items.size();
    const QSet<QString> existing = folderIDs(folders);
    return std::count_if(items.begin(), items.end(),
                         [&](const VaultItem& item) { return keeps(item, existing); });
}

bool VaultFilter::keeps(const VaultItem& item, const QSet<QString>& folderIDs) const {
    switch (m_case) {
    case Case::all:
        return true;
    case Case::favorites:
        return item.favorite;
    case Case::type:
        return item.type == m_type;
    case Case::vault:
        return item.vaultId == m_id;
    case Case::folder:
        // An item without a folder never matches, even if the filter's id is empty.
        return item.folderId && *item.folderId == m_id;
    case Case::noFolder:
        // An item in folder "f9" counts as having no folder once "f9" is not in the set. An empty
        // set would therefore keep every item, so pass the result of folderIDs().
        return !item.folderId || !folderIDs.contains(*item.folderId);
    }
    return false;
}

QSet<QString> VaultFilter::folderIDs(const QList<VaultFolder>& folders) const {
    QSet<QString> ids;
    // Built once per pass, the set saves keeps() from searching the folder list again for each
    // item.
    if (m_case == Case::noFolder)
        for (const VaultFolder& folder : folders)
            ids.insert(folder.id);
    return ids;
}

QString VaultFilter::title(const QList<VaultFolder>& folders, const QList<Vault>& vaults) const {
    switch (m_case) {
    case Case::all:
        return QStringLiteral("All Items");
    case Case::favorites:
        return QStringLiteral("Favorites");
    case Case::noFolder:
        return QStringLiteral("No Folder");
    case Case::type:
        return m_type.pluralName();
    case Case::vault:
        // A vault or folder that is no longer in the list leaves the filter with a generic title
        // instead of an empty one.
        if (const Vault* vault = firstWithID(vaults, m_id))
            return displayName(*vault);
        return QStringLiteral("Vault");
    case Case::folder:
        if (const VaultFolder* folder = firstWithID(folders, m_id))
            return folder->name;
        return QStringLiteral("Folder");
    }
    return {};
}

QString VaultFilter::systemImage() const {
    switch (m_case) {
    case Case::all:
        return QStringLiteral("square.grid.2x2");
    case Case::favorites:
        return QStringLiteral("star");
    case Case::type:
        return outlineSymbol(m_type);
    case Case::vault:
        return m_id == Vault::defaultID() ? QStringLiteral("lock") : QStringLiteral("archivebox");
    case Case::folder:
        return QStringLiteral("folder");
    case Case::noFolder:
        return QStringLiteral("tray");
    }
    return {};
}

QString VaultFilter::vaultID(const QList<VaultFolder>& folders) const {
    if (m_case == Case::vault)
        return m_id;
    // A folder filter leads to the vault its folder belongs to. If the folder is not in the list,
    // the default vault is used, as for the cases that name no vault.
    if (m_case == Case::folder)
        if (const VaultFolder* folder = firstWithID(folders, m_id))
            return folder->vaultId;
    return Vault::defaultID();
}

bool VaultFilter::operator==(const VaultFilter& other) const {
    if (m_case != other.m_case)
        return false;
    // The other cases have no payload, so the same case is enough to be equal.
    switch (m_case) {
    case Case::type:
        return m_type == other.m_type;
    case Case::vault:
    case Case::folder:
        return m_id == other.m_id;
    default:
        return true;
    }
}

// Must agree with operator==: equal filters need equal hashes. The case is mixed in so that a
// vault filter and a folder filter with the same id do not hash alike merely because of that id.
size_t qHash(const VaultFilter& filter, size_t seed) {
    switch (filter.which()) {
    case VaultFilter::Case::type:
        return qHashMulti(seed, static_cast<int>(filter.which()), filter.itemType());
    case VaultFilter::Case::vault:
    case VaultFilter::Case::folder:
        return qHashMulti(seed, static_cast<int>(filter.which()), filter.id());
    default:
        return qHashMulti(seed, static_cast<int>(filter.which()));
    }
}

} // namespace quiventra
