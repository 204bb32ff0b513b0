/*
 * Holds one snapshot in memory; load, save and clear share a lock, so a reader gets a whole
 * snapshot or none.
 */
#include "QuiventraKit/engine/MemoryVaultStorage.h"

namespace quiventra {

std::optional<CachedVault> MemoryVaultStorage::load() {
    std::lock_guard guard(m_lock);
    return m_vault;
}

void MemoryVaultStorage::save(const CachedVault& vault) {
    std::lock_guard guard(m_lock);
    m_vault = vault;
}

void MemoryVaultStorage::clear() {
    std::lock_guard guard(m_lock);
    m_vault.reset();
}

} // namespace quiventra
