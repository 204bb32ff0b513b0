#pragma once

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QString>
#include <optional>

namespace quiventra {

class AppModel;
class MacState;

// What the main window's three delete confirmations say, the deletions they start with what follows
// them in the window state, and the filter kept to vaults and folders that exist.
class MainViewRules {
public:
    MainViewRules(AppModel& app, MacState& state) : m_app(app), m_state(state) {}

    // "Delete the vault “Team”?", "Delete “Untitled”?", "Delete the folder “”?"; the name part is
    // empty while nothing is pending.
    static QString deleteVaultTitle(const std::optional<Vault>& vault);
    static QString deleteItemTitle(const std::optional<VaultItem>& item);
    static QString deleteFolderTitle(const std::optional<VaultFolder>& folder);
    static QString deleteItemMessage();
    static QString deleteFolderMessage();
    static QString deleteItemButton();
    static QString deleteFolderButton();

    // Each deletion runs to its end whatever becomes of the window, then updates the window state:
    // a deleted vault clears the selection and, when it was the filter, the filter gives way to all
    // items; a deleted item clears the selection only when it was selected; a deleted folder that was
    // the filter gives way to all items. A failure changes nothing and is toasted by the app model.
    void deleteVault(const Vault& vault);
    void deleteItem(const VaultItem& item);
    void deleteFolder(const VaultFolder& folder);

    // A vault or folder filter whose vault or folder the unlocked engine no longer has gives way to
    // all items. Run once the engine's lists have settled: a lock empties them before it changes state.
    void keepFilterValid();

private:
    AppModel& m_app;
    MacState& m_state;
};

} // namespace quiventra
