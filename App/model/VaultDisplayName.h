#pragma once

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QString>
#include <optional>

namespace quiventra {

class VaultClient;

// The name a vault is shown by: "My Vault" for the default vault whatever it is called, otherwise its
// own name, or "Untitled Vault" when that is empty.
QString displayName(const Vault& vault);

// The vault label shown with an item outside the default vault: its vault's name as the engine holds it.
std::optional<QString> vaultTag(const VaultItem& item, const VaultClient& engine);

} // namespace quiventra
