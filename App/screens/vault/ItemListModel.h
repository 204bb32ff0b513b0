#pragma once

#include "App/screens/vault/ItemListColumnRules.h"
#include "QuiventraKit/engine/items/VaultItemList.h"

#include <QAbstractListModel>

namespace quiventra {

class AppModel;
class MacState;

// The rows of the item list: the items ItemListColumnRules lists, each sharing the engine's entry.
// A change of the filter, the search, the folders or the whole engine list lists them anew in one
// reset; a change of one item follows the engine's row signals and moves, inserts, removes or
// updates only the rows it touches.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // "item." and the item's id: the row's identifier, also its accessible name.
        IdentifierRole = Qt::UserRole + 1,
        ItemIDRole,
        // The vault tag the row shows (a QString), or nothing.
        VaultTagRole,
    };

    ItemListModel(AppModel& app, MacState& state, QObject* parent = nullptr);

    const VaultItemList& items() const { return m_rows; }
    const VaultItem& itemAt(int row) const { return m_rows.at(row); }
    // The row of the item id; -1 when it is not listed.
    int rowOf(const QString& id) const;
    std::optional<QString> vaultTag(const VaultItem& item) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Lists anew from the engine and the window state.
    void reload();

private:
    void itemInserted(int row);
    void itemRemoved(const QString& id);
    void itemChanged(int row, const QString& id);
    // Where the entry belongs among the rows, by the engine's order.
    int placeFor(const VaultItemList::Entry& entry) const;
    // Whether the entry is still one of the engine's list.
    bool engineHolds(const VaultItemList::Entry& entry) const;
    void insertRow(int at, VaultItemList::Entry entry);
    void removeListedRow(int row);
    void vaultsChanged();

    AppModel& m_app;
    MacState& m_state;
    ItemListColumnRules m_rules;
    VaultItemList m_rows;
    ItemListColumnRules::Membership m_membership;
    bool m_showsVaultTags = true;
};

} // namespace quiventra
