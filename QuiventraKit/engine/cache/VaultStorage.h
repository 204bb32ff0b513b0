#pragma once

#include "QuiventraKit/engine/cache/CachedVault.h"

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
    // What load() returns but the rows, for a fraction of its cost: the row maps are empty and
    // rowsLoaded is false. Nothing, or a throw, exactly where load() gives them, except for a fault
    // inside a row (the rows are not read), which only load() reports. Writes nothing: any rewrite
    // of the files that load() does is left to it. Safe to follow by load() on another thread.
    virtual std::optional<CachedVault> loadHead() = 0;
    // Replaces the stored snapshot. A head is refused with VaultStorageError and nothing is written:
    // it would replace every stored row with none.
    void save(const CachedVault& vault) {
        if (!vault.rowsLoaded)
            throw VaultStorageError(QStringLiteral("A snapshot without its rows is never saved"));
        replace(vault);
    }
    // Removes the stored snapshot; nothing stored is no error.
    virtual void clear() = 0;

protected:
    // save() of a whole snapshot.
    virtual void replace(const CachedVault& vault) = 0;
};

} // namespace quiventra
