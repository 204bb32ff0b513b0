/*
 * Words the delete confirmations, starts deletions through the app model's item actions and
 * adjusts the filter and selection in MacState. Each follow-up captures the state and an id, not
 * this object or the deleted one. keepFilterValid() handles what these follow-ups do not: a vault
 * or folder that has left the engine's lists for some other reason.
 */
#include "App/screens/vault/MainViewRules.h"

#include "App/design/ItemRow.h"
#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/model/MacState.h"
#include "App/model/VaultDisplayName.h"

#include <QPointer>
#include <algorithm>

namespace quiventra {

namespace {

QString quoted(const QString& name) {
    // The question mark is part of the closing piece, so titles add nothing after the name.
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D?");
}

template <typename T> bool contains(const QList<T>& list, const QString& id) {
    // Entries are matched by id, so a rename does not make a vault or folder count as gone.
    return std::any_of(list.begin(), list.end(), [&](const T& entry) { return entry.id == id; });
}

} // namespace

QString MainViewRules::deleteVaultTitle(const std::optional<Vault>& vault) {
    return QStringLiteral("Delete the vault ") + quoted(vault ? displayName(*vault) : QString());
}

QString MainViewRules::deleteItemTitle(const std::optional<VaultItem>& item) {
    return QStringLiteral("Delete ") + quoted(item ? ItemRow::displayName(*item) : QString());
}

QString MainViewRules::deleteFolderTitle(const std::optional<VaultFolder>& folder) {
    return QStringLiteral("Delete the folder ") + quoted(folder ? folder->name : QString());
}

QString MainViewRules::deleteItemMessage() {
    return QStringLiteral("This removes it from every device. It cannot be undone.");
}

QString MainViewRules::deleteFolderMessage() {
    return QStringLiteral("The items inside are kept and moved out of the folder.");
}

QString MainViewRules::deleteItemButton() {
    return QStringLiteral("Delete");
}

QString MainViewRules::deleteFolderButton() {
    return QStringLiteral("Delete Folder");
}

// The window state lives as long as the program, so it is the context of every follow-up.
void MainViewRules::deleteVault(const Vault& vault) {
    MacState* state = &m_state;
    m_app.itemActions().deleteVault(vault, state, [state, id = vault.id] {
        // The filter is compared when the deletion has finished, so one chosen in the meantime
        // stays.
        if (state->filter() == VaultFilter::inVault(id))
            state->setFilter(VaultFilter::all());
        state->setSelectedItemID(std::nullopt);
    });
}

void MainViewRules::deleteItem(const VaultItem& item) {
    MacState* state = &m_state;
    m_app.itemActions().deleteItem(item, state, [state, id = item.id] {
        // Checked on completion, so another item selected while the deletion ran keeps its
        // selection.
        if (state->selectedItemID() == id)
            state->setSelectedItemID(std::nullopt);
    });
}

void MainViewRules::deleteFolder(const VaultFolder& folder) {
    MacState* state = &m_state;
    m_app.itemActions().deleteFolder(folder, state, [state, id = folder.id] {
        if (state->filter() == VaultFilter::inFolder(id))
            state->setFilter(VaultFilter::all());
    });
}

void MainViewRules::keepFilterValid() {
    const std::optional<VaultFilter>& filter = m_state.filter();
    const VaultClient& engine = m_app.vault();
    // A lock empties the lists before the state changes; the filter waits for the next unlock.
    if (!filter || engine.state() != VaultClient::State::unlocked)
        return;
    // The case is tested before id() is read, as only folder and vault filters name something that
    // can vanish. A filter on folder A while the engine lists only B and C counts as vanished and
    // becomes the filter for all items.
    const bool vanished =
        (filter->which() == VaultFilter::Case::folder && !contains(engine.folders(), filter->id())) ||
        (filter->which() == VaultFilter::Case::vault && !contains(engine.vaults(), filter->id()));
    if (vanished)
        m_state.setFilter(VaultFilter::all());
}

} // namespace quiventra
