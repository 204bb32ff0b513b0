/*
 * Derives what a sidebar row shows from the engine's lists and the window state, and turns the
 * sidebar's actions into requests. Nothing is cached: a row is computed afresh at each call, so
 * callers ask again after a change. The actions write only to the window state and leave the
 * engine, held as const, untouched.
 */
#include "App/screens/vault/SidebarRules.h"

#include "App/model/MacState.h"
#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

SidebarRules::Row SidebarRules::row(const VaultFilter& filter) const {
    Row row;
    row.title = filter.title(m_engine.folders(), m_engine.vaults());
    row.systemImage = filter.systemImage();
    row.badge = QString::number(filter.count(m_engine.items(), m_engine.folders()));
    row.identifier = QStringLiteral("sidebar.") + row.title;
    // The effective filter is also the one a new folder takes its vault from, so the active row
    // and the new folder's place agree.
    row.isActive = filter == m_state.effectiveFilter();
    row.hasContextMenu = hasContextMenu(filter);
    return row;
}

bool SidebarRules::hasContextMenu(const VaultFilter& filter) {
    // The id is compared only for a vault filter.
    return filter.which() == VaultFilter::Case::folder ||
           (filter.which() == VaultFilter::Case::vault && filter.id() != Vault::defaultID());
}

void SidebarRules::select(const VaultFilter& filter) {
    m_state.setFilter(filter);
}

void SidebarRules::newVault() {
    // A request without a vault asks for a new one; renaming passes the vault.
    m_state.setVaultRequest(MacVaultRequest::make(std::nullopt));
}

void SidebarRules::newFolder() {
    m_state.setFolderRequest(
        MacFolderRequest::make(std::nullopt, m_state.effectiveFilter().vaultID(m_engine.folders())));
}

void SidebarRules::renameVault(const Vault& vault) {
    m_state.setVaultRequest(MacVaultRequest::make(vault));
}

void SidebarRules::deleteVault(const Vault& vault) {
    m_state.setVaultPendingDelete(MacDeleteRequest<Vault>::make(vault));
}

void SidebarRules::renameFolder(const VaultFolder& folder) {
    m_state.setFolderRequest(MacFolderRequest::make(folder, Vault::defaultID()));
}

void SidebarRules::deleteFolder(const VaultFolder& folder) {
    m_state.setFolderPendingDelete(MacDeleteRequest<VaultFolder>::make(folder));
}

} // namespace quiventra
