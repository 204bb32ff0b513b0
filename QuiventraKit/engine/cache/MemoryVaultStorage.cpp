/*
 * Keeps one optional snapshot behind a mutex; load hands out a copy, so a caller's snapshot stays
 * as it was when another thread replaces or clears the stored one.
 */
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"

namespace quiventra {

std::optional<CachedVault> MemoryVaultStorage::load() {
    std::lock_guard guard(m_lock);
    return m_vault;
}

std::optional<CachedVault> MemoryVaultStorage::loadHead() {
    std::lock_guard guard(m_lock);
    if (!m_vault)
        return std::nullopt;
    return m_vault->head();
}

void MemoryVaultStorage::replace(const CachedVault& vault) {
    std::lock_guard guard(m_lock);
    m_vault = vault;
}

void MemoryVaultStorage::clear() {
    std::lock_guard guard(m_lock);
    m_vault.reset();
}

} // namespace quiventra
