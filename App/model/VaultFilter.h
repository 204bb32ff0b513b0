#pragma once

#include "QuiventraKit/engine/items/VaultItemList.h"
#include "QuiventraKit/model/ItemType.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QList>
#include <QSet>
#include <QString>

namespace quiventra {

// Which items the item list shows. Filters are equal when their case and payload are.
class VaultFilter {
public:
    enum class Case { all, favorites, type, vault, folder, noFolder };

    VaultFilter() = default; // all items
    static VaultFilter all() { return VaultFilter(Case::all); }
    static VaultFilter favorites() { return VaultFilter(Case::favorites); }
    static VaultFilter ofType(ItemType type);
    static VaultFilter inVault(QString vaultID);
    static VaultFilter inFolder(QString folderID);
    static VaultFilter noFolder() { return VaultFilter(Case::noFolder); }

    Case which() const noexcept { return m_case; }
    // The payload of a type filter; login for the others.
    const ItemType& itemType() const noexcept { return m_type; }
    // The vault id of a vault filter or the folder id of a folder filter; empty for the others.
    const QString& id() const noexcept { return m_id; }

    // The items the filter keeps, in their given order. No folder also keeps items whose folder is
    // not among `folders`; a folder filter does not check that its folder exists.
    QList<VaultItem> apply(const QList<VaultItem>& items, const QList<VaultFolder>& folders) const;
    // The same over the engine's shared entries: the result shares them, copying no item.
    VaultItemList apply(const VaultItemList& items, const QList<VaultFolder>& folders) const;
    // How many of the items the filter keeps.
    qsizetype count(const VaultItemList& items, const QList<VaultFolder>& folders) const;
    // Whether the filter keeps one item; `folderIDs` are the ids of the folders that exist
    // (folderIDs(folders)), which only no folder reads.
    bool keeps(const VaultItem& item, const QSet<QString>& folderIDs) const;
    // The ids of the folders, for keeps(); empty unless the filter is no folder, which alone needs them.
    QSet<QString> folderIDs(const QList<VaultFolder>& folders) const;
    // The title of the filter in the sidebar and above the list.
    QString title(const QList<VaultFolder>& folders, const QList<Vault>& vaults) const;
    // The symbol of the filter in the sidebar and in the list's empty state.
    QString systemImage() const;
    // The vault a new item or folder made under this filter goes into.
    QString vaultID(const QList<VaultFolder>& folders) const;

    bool operator==(const VaultFilter& other) const;

private:
    explicit VaultFilter(Case which) : m_case(which) {}

    Case m_case = Case::all;
    ItemType m_type;
    QString m_id;
};

size_t qHash(const VaultFilter& filter, size_t seed = 0);

} // namespace quiventra
