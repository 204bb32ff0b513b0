#pragma once

#include "QuiventraKit/engine/CachedVault.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace quiventra {

// A file-system failure of a vault store: what was attempted on which path, and the system's reason.
class VaultStorageError : public std::runtime_error {
public:
    explicit VaultStorageError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Where the engine keeps its snapshot. Each call reads or replaces the whole snapshot.
class VaultStorage {
public:
    virtual ~VaultStorage() = default;

    // Nothing when no snapshot is stored; throws when one is stored but cannot be read.
    virtual std::optional<CachedVault> load() = 0;
    // Replaces the stored snapshot.
    virtual void save(const CachedVault& vault) = 0;
    // Removes the stored snapshot; nothing stored is no error.
    virtual void clear() = 0;
};

} // namespace quiventra
