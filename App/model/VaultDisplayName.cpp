/*
 * Turns a vault into the name shown for it, and an item into the label of its vault, by the same
 * naming rules.
 */
#include "App/model/VaultDisplayName.h"

#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

QString displayName(const Vault& vault) {
    if (vault.isDefault())
        return QStringLiteral("My Vault");
    if (vault.name.isEmpty())
        return QStringLiteral("Untitled Vault");
    return vault.name;
}

std::optional<QString> vaultTag(const VaultItem& item, const VaultClient& engine) {
    if (item.vaultId == Vault::defaultID())
        return std::nullopt;
    // An item whose vault the engine does not find gets no label.
    const std::optional<Vault> vault = engine.vault(item.vaultId);
    if (!vault)
        return std::nullopt;
    return displayName(*vault);
}

} // namespace quiventra
