/*
 * Rebuilds the decrypted items, folders, vaults and vault keys from the cache and the vault key,
 * or empties them when either is missing. The order functions pass on to VaultDecryption, which
 * holds the sorting rules.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultDecryption.h"

namespace quiventra {

void VaultClient::decryptAll() {
    if (!m_cache || m_vaultKey.isEmpty()) {
        assign(m_items, QList<VaultItem>(), &VaultClient::itemsChanged);
        assign(m_folders, QList<VaultFolder>(), &VaultClient::foldersChanged);
        assign(m_vaults, QList<Vault>(), &VaultClient::vaultsChanged);
        wipeVaultKeys();
        return;
    }
    VaultDecryption::Model model =
        VaultDecryption::decrypt(*m_cache, m_vaultKey, m_configuration.offlineOnly);
    // The old keys go only once decrypt has returned, so an exception from it leaves keys and
    // lists as they were. The new keys come before the lists, so code reacting to itemsChanged
    // already finds them.
    wipeVaultKeys();
    m_vaultKeys = std::move(model.vaultKeys);
    assign(m_items, std::move(model.items), &VaultClient::itemsChanged);
    assign(m_folders, std::move(model.folders), &VaultClient::foldersChanged);
    assign(m_vaults, std::move(model.vaults), &VaultClient::vaultsChanged);
    assign(m_unreadableCount, static_cast<int>(model.unreadable), &VaultClient::unreadableCountChanged);
}

bool VaultClient::itemOrder(const VaultItem& a, const VaultItem& b) {
    return VaultDecryption::itemOrder(a, b);
}

bool VaultClient::vaultOrder(const Vault& a, const Vault& b) {
    return VaultDecryption::vaultOrder(a, b);
}

bool VaultClient::vaultOrder(const VaultFolder& a, const VaultFolder& b) {
    return VaultDecryption::vaultOrder(a, b);
}

} // namespace quiventra
