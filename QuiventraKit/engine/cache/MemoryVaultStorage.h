#pragma once

#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <mutex>

namespace quiventra {

// A vault store in memory, for configurations built by hand and for tests. Safe from any thread.
class MemoryVaultStorage : public VaultStorage {
public:
    explicit MemoryVaultStorage(std::optional<CachedVault> vault = std::nullopt)
        : m_vault(std::move(vault)) {}

    std::optional<CachedVault> load() override;
    std::optional<CachedVault> loadHead() override;
    void clear() override;

protected:
    void replace(const CachedVault& vault) override;

private:
    std::mutex m_lock;
    std::optional<CachedVault> m_vault;
};

} // namespace quiventra
