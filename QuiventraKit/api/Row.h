#pragma once

#include "QuiventraKit/model/Vault.h"

#include <QString>

#include <optional>

namespace quiventra {

class JSONValue;

// One encrypted server row: an item, a folder or a vault's metadata. Kept in the local cache.
struct Row {
    QString id;
    qint64 revision = 0;
    bool deleted = false;
    std::optional<QString> data;    // the sealed envelope
    QString updatedAt;              // as the server writes it
    std::optional<QString> vaultId; // none means the default vault
    std::optional<QString> protectedKey;

    // The row's vault: vaultId, or "default".
    QString vaultID() const { return vaultId.value_or(Vault::defaultID()); }

    static Row fromJSON(const JSONValue& value);
    JSONValue toJSON() const; // data, vaultId and protectedKey only when present

    bool operator==(const Row&) const = default;
};

} // namespace quiventra
