#pragma once

#include "App/model/VaultFilter.h"

#include <QString>

namespace quiventra {

class MacState;
class VaultClient;

// What each row of the sidebar shows for its filter and what the sidebar's buttons and menus post
// into the window state; the main window turns the posts into sheets and confirmations.
class SidebarRules {
public:
    struct Row {
        QString title;
        QString systemImage;
        QString badge; // the number of items the filter shows, "0" included
        QString identifier;
        bool isActive = false;
        bool hasContextMenu = false;
    };

    SidebarRules(const VaultClient& engine, MacState& state) : m_engine(engine), m_state(state) {}

    Row row(const VaultFilter& filter) const;
    // Every vault but the default one, and every folder, can be renamed and deleted from its row.
    static bool hasContextMenu(const VaultFilter& filter);

    void select(const VaultFilter& filter);
    void newVault();
    // A new folder goes into the filtered vault, the filtered folder's vault, else the default vault.
    void newFolder();
    void renameVault(const Vault& vault);
    void deleteVault(const Vault& vault);
    // The sheet keeps a renamed folder in its own vault; the request names the default one.
    void renameFolder(const VaultFolder& folder);
    void deleteFolder(const VaultFolder& folder);

private:
    const VaultClient& m_engine;
    MacState& m_state;
};

} // namespace quiventra
