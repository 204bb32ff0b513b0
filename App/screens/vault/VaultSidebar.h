#pragma once

#include "App/design/GlassPanel.h"
#include "App/screens/vault/SidebarRules.h"

#include <QList>

class QMenu;
class QScrollArea;

namespace quiventra {

class AppModel;
class GlassNavRow;
class MacState;
class SyncStatusCard;

// The left column of the main window: the brand and the lock button, the rows that choose what the
// item list shows (all items, favourites, each vault, each type, each folder, no folder) with their
// counts, the buttons that add a vault or a folder, and the sync status card. Vault and folder rows
// offer renaming and deletion in their context menus; every action posts into the window state.
class VaultSidebar : public GlassPanel {
    Q_OBJECT

public:
    static constexpr double radius = 22, padding = 12, rowSpacing = 2;

    VaultSidebar(AppModel& app, MacState& state, QWidget* parent = nullptr);

    // The row of the filter; none when the sidebar lists no such row.
    GlassNavRow* row(const VaultFilter& filter) const;
    QList<VaultFilter> filters() const;
    SyncStatusCard* syncCard() const { return m_syncCard; }
    // The menu the row of the filter offers, made for the vault or folder it shows now; none for a
    // row without one. The caller owns it.
    QMenu* makeContextMenu(const VaultFilter& filter, QWidget* parent = nullptr);

private:
    QWidget* makeTitleRow();
    // Lays the rows out anew for the engine's vaults and folders.
    void rebuildRows();
    // Titles, counts and the active row, from the engine and the filter.
    void refresh();
    void addRow(QLayout* layout, const VaultFilter& filter);
    void popUpMenu(const VaultFilter& filter, GlassNavRow* row, const QPoint& position);

    AppModel& m_app;
    MacState& m_state;
    SidebarRules m_rules;
    QScrollArea* m_scroll;
    QList<std::pair<VaultFilter, GlassNavRow*>> m_rows;
    SyncStatusCard* m_syncCard;
};

} // namespace quiventra
