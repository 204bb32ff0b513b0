/*
 * Keeps the rows of the item list in step with the engine and the window state. A reset of the
 * items, a change of folders and a new filter or search go through reload(), which stores the
 * rows, the membership test and the tag flag together. Signals about one item use that stored test
 * to decide whether its row is added, replaced or dropped. The rows keep the engine's order but
 * may be only some of its items, so an engine row number is used to fetch the entry and never as a
 * row of this model.
 */
#include "App/screens/vault/ItemListModel.h"

#include "App/design/ItemRow.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/model/VaultDisplayName.h"

#include <algorithm>

namespace quiventra {

ItemListModel::ItemListModel(AppModel& app, MacState& state, QObject* parent)
    : QAbstractListModel(parent), m_app(app), m_state(state), m_rules(app.vault(), state) {
    const VaultClient& vault = m_app.vault();
    connect(&vault, &VaultClient::itemsReset, this, &ItemListModel::reload);
    // The stored membership test holds a set of folder ids, so a change of folders can alter which
    // items belong.
    connect(&vault, &VaultClient::foldersChanged, this, &ItemListModel::reload);
    connect(&vault, &VaultClient::vaultsChanged, this, &ItemListModel::vaultsChanged);
    connect(&vault, &VaultClient::itemInserted, this, [this](int row, const QString&) { itemInserted(row); });
    connect(&vault, &VaultClient::itemRemoved, this, [this](int, const QString& id) { itemRemoved(id); });
    connect(&vault, &VaultClient::itemChanged, this, &ItemListModel::itemChanged);
    connect(&m_state, &MacState::filterChanged, this, &ItemListModel::reload);
    connect(&m_state, &MacState::searchChanged, this, &ItemListModel::reload);
    // The signals report only later changes, so the first rows have to be fetched here.
    reload();
}

void ItemListModel::reload() {
    // All three are replaced within one reset because they must describe the same filter and
    // search: with an old membership test, itemInserted() could add rows that the new list should
    // not have.
    beginResetModel();
    m_rows = m_rules.items();
    m_membership = m_rules.membership();
    m_showsVaultTags = m_rules.showsVaultTags();
    endResetModel();
}

int ItemListModel::rowOf(const QString& id) const {
    const auto& entries = m_rows.entries();
    // Gives the first match. While a moved item is listed under both its new and its old entry,
    // that is whichever stands higher.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const VaultItemList::Entry& entry) { return entry->item.id == id; });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

namespace {

// Where the entry belongs in a list in the engine's order.
qsizetype placeIn(const VaultItemList::Entries& entries, const VaultItemList::Entry& entry) {
    // Finds the first entry that does not sort before the wanted one, or the end when all of them
    // do. The binary search relies on the list already being sorted by sortsBefore().
    const auto place =
        std::lower_bound(entries.begin(), entries.end(), entry,
                         [](const VaultItemList::Entry& listed, const VaultItemList::Entry& wanted) {
                             return listed->sortsBefore(*wanted);
                         });
    return place - entries.begin();
}

} // namespace

int ItemListModel::placeFor(const VaultItemList::Entry& entry) const {
    return static_cast<int>(placeIn(m_rows.entries(), entry));
}

bool ItemListModel::engineHolds(const VaultItemList::Entry& entry) const {
    const VaultItemList::Entries& entries = m_app.vault().items().entries();
    const qsizetype place = placeIn(entries, entry);
    // The place may be past the end or hold another entry, so both are checked. Comparing ids
    // would not do, since a moved item's id is still in the engine under its new entry.
    return place < entries.size() && entries[place] == entry;
}

void ItemListModel::insertRow(int at, VaultItemList::Entry entry) {
    // The bounds are inclusive, so giving the same row twice announces exactly one row. The
    // announcement has to come before m_rows changes, as views rely on it.
    beginInsertRows({}, at, at);
    m_rows.insert(at, std::move(entry));
    endInsertRows();
}

void ItemListModel::removeListedRow(int row) {
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ItemListModel::itemInserted(int row) {
    // The row counts the engine's items, listed or not: an item at engine row 7 goes to list row 2
    // if only two of those before it are listed.
    const VaultItemList::Entry& entry = m_app.vault().items().entryAt(row);
    if (m_membership.contains(entry))
        insertRow(placeFor(entry), entry);
}

// An item that moves within the engine's order may come as its insertion before the removal of its
// old place: of the rows with its id, the one whose entry the engine no longer holds goes.
void ItemListModel::itemRemoved(const QString& id) {
    // An id that is not listed runs the loop to its end and changes nothing, which is the usual
    // case for an item the filter leaves out.
    for (int row = 0; row < m_rows.size(); ++row) {
        const VaultItemList::Entry& entry = m_rows.entryAt(row);
        if (entry->item.id == id && !engineHolds(entry)) {
            removeListedRow(row);
            return;
        }
    }
}

// The item keeps its place in the engine's order, so among the rows it stays where it was or, when
// it joins the list, goes where that order puts it.
void ItemListModel::itemChanged(int row, const QString& id) {
    const VaultItemList::Entry& entry = m_app.vault().items().entryAt(row);
    const int listed = rowOf(id);
    const bool belongs = m_membership.contains(entry);
    // An item that is neither listed nor belongs needs nothing. One whose edit makes it match the
    // current search has no row yet and is inserted; one that stops matching loses its row.
    if (listed >= 0 && belongs) {
        m_rows.replace(listed, entry);
        emit dataChanged(index(listed), index(listed));
    } else if (listed >= 0) {
        removeListedRow(listed);
    } else if (belongs) {
        insertRow(placeFor(entry), entry);
    }
}

void ItemListModel::vaultsChanged() {
    // An empty list has no first row to start the range from, so nothing is emitted then.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {VaultTagRole, Qt::AccessibleDescriptionRole});
}

std::optional<QString> ItemListModel::vaultTag(const VaultItem& item) const {
    // The namespace has to be spelled out, because this method hides the free function of the same
    // name.
    return m_showsVaultTags ? quiventra::vaultTag(item, m_app.vault()) : std::nullopt;
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VaultItem& item = m_rows.at(index.row());
    switch (role) {
    case IdentifierRole:
    case Qt::AccessibleTextRole:
        return QStringLiteral("item.") + item.id;
    case ItemIDRole:
        return item.id;
    case VaultTagRole:
        if (const std::optional<QString> tag = vaultTag(item))
            return *tag;
        return {};
    case Qt::DisplayRole:
    case Qt::AccessibleDescriptionRole:
        return ItemRow::spokenLabel(item, vaultTag(item));
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
    // Starting from the base class's names keeps the standard roles available beside the three
    // added here.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdentifierRole, "identifier");
    names.insert(ItemIDRole, "itemID");
    names.insert(VaultTagRole, "vaultTag");
    return names;
}

} // namespace quiventra
