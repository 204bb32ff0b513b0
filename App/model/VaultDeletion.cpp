/*
 * Builds the button label and the message of a vault deletion confirmation from the number of the
 * engine's items that carry the vault's id. The items are counted anew at each call.
 */
#include "App/model/VaultDeletion.h"

#include "QuiventraKit/engine/VaultClient.h"

#include <algorithm>

namespace quiventra {

namespace {

qsizetype itemCount(const Vault& vault, const VaultClient& engine) {
    const VaultItemList& items = engine.items();
    return std::count_if(items.begin(), items.end(),
                         [&](const VaultItem& item) { return item.vaultId == vault.id; });
}

} // namespace

QString VaultDeletion::confirmLabel(const std::optional<Vault>& vault, const VaultClient& engine) {
    // Without a vault the count is zero, so the label is the plain "Delete Vault".
    const qsizetype count = vault ? itemCount(*vault, engine) : 0;
    if (count == 0)
        return QStringLiteral("Delete Vault");
    if (count == 1)
        return QStringLiteral("Delete Vault and Its Item");
    return QStringLiteral("Delete Vault and Its %1 Items").arg(count);
}

QString VaultDeletion::message(const std::optional<Vault>& vault, const VaultClient& engine) {
    if (!vault)
        return QString();
    const qsizetype count = itemCount(*vault, engine);
    // The noun and the verb follow the count: one item reads "Its 1 item is deleted with it.",
    // three read "Its 3 items are deleted with it."
    const QString first =
        count == 0 ? QStringLiteral("It has no items.")
                   : QStringLiteral("Its %1 item%2 %3 deleted with it.")
                         .arg(QString::number(count), count == 1 ? "" : "s", count == 1 ? "is" : "are");
    return first + QStringLiteral(" This happens on every device, cannot be undone, and ends any AI agent's "
                                  "access to this vault.");
}

} // namespace quiventra
