#include "App/model/VaultDisplayName.h"

namespace quiventra {

QString displayName(const Vault& vault) {
    if (vault.isDefault())
        return QStringLiteral("My Vault");
    if (vault.name.isEmpty())
        return QStringLiteral("Untitled Vault");
    return vault.name;
}

} // namespace quiventra
