/*
 * Turns the cache into the lists the client publishes and tells listeners what changed. decryptAll
 * has VaultDecryption build a whole model, swaps in its vault keys and hands the items to
 * publishItems, which announces either a full reset or single row changes. Without a cache or an
 * account key, the lists are emptied instead.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/unlock/VaultDecryption.h"

namespace quiventra {

void VaultClient::decryptAll(ItemChanges changes, SealedItems sealed) {
    if (!m_cache || m_vaultKey.isEmpty()) {
        publishItems({}, changes);
        assign(m_folders, QList<VaultFolder>(), &VaultClient::foldersChanged);
        assign(m_vaults, QList<Vault>(), &VaultClient::vaultsChanged);
        wipeVaultKeys();
        return;
    }
    VaultDecryption::Model model =
        VaultDecryption::decrypt(*m_cache, m_vaultKey, m_configuration.offlineOnly, std::move(sealed));
    // Zeroes the previous keys before the map is replaced. The decryption above worked from
    // m_vaultKey and built its own map, so it did not need them.
    wipeVaultKeys();
    m_vaultKeys = std::move(model.vaultKeys);
    publishItems(std::move(model.items), changes, std::move(model.index));
    assign(m_folders, std::move(model.folders), &VaultClient::foldersChanged);
    assign(m_vaults, std::move(model.vaults), &VaultClient::vaultsChanged);
    assign(m_unreadableCount, static_cast<int>(model.unreadable), &VaultClient::unreadableCountChanged);
}

void VaultClient::publishItems(VaultItemList items, ItemChanges changes, OrderedItems::Index index) {
    // Row signals are allowed just for ItemChanges::rows; with other values the limit is 0.
    const qsizetype limit = changes == ItemChanges::rows ? maxRowSignals : 0;
    const std::optional<OrderedItems::RowChanges> rows =
        m_items.replace(std::move(items), limit, std::move(index));
    // No row changes from replace means listeners must reload the list as a whole.
    if (!rows) {
        emit itemsReset();
        emit itemsChanged();
    } else {
        emitRowChanges(*rows);
    }
}

void VaultClient::emitRowChanges(const OrderedItems::RowChanges& changes) {
    for (const OrderedItems::RowChange& change : changes) {
        switch (change.kind) {
        case OrderedItems::RowChange::Kind::inserted:
            emit itemInserted(change.row, change.id);
            break;
        case OrderedItems::RowChange::Kind::removed:
            emit itemRemoved(change.row, change.id);
            break;
        case OrderedItems::RowChange::Kind::changed:
            emit itemChanged(change.row, change.id);
            break;
        }
    }
    // Sent once after all the row signals, however many there were; an empty set of changes emits
    // nothing.
    if (!changes.isEmpty())
        emit itemsChanged();
}

bool VaultClient::itemOrder(const VaultItem& a, const VaultItem& b) {
    return VaultDecryption::itemOrder(a, b);
}

bool VaultClient::vaultOrder(const Vault& a, const Vault& b) {
    return VaultDecryption::vaultOrder(a, b);
}

bool VaultClient::folderOrder(const VaultFolder& a, const VaultFolder& b) {
    return VaultDecryption::folderOrder(a, b);
}

} // namespace quiventra
