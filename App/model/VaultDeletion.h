#pragma once

#include "QuiventraKit/model/Vault.h"

#include <QString>
#include <optional>

namespace quiventra {

class VaultClient;

// The texts of the confirmation before a vault is deleted, counting the engine's items in it now.
struct VaultDeletion {
    // The destructive button: "Delete Vault", "Delete Vault and Its Item", "... Its 7 Items".
    static QString confirmLabel(const std::optional<Vault>& vault, const VaultClient& engine);
    // How many items go with it, and that this cannot be undone; empty without a vault.
    static QString message(const std::optional<Vault>& vault, const VaultClient& engine);
};

} // namespace quiventra
