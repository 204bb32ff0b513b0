#pragma once

#include "QuiventraKit/model/VaultItem.h"

class QMenu;
class QObject;

namespace quiventra {

class AppModel;
class MacState;

// The context menu of an item row, made for the item as the row holds it when the menu opens: the
// copy entries of a login or a card, Edit…, the favourite toggle, Move to Vault when there is
// another vault, and Delete…, which only asks (the main window confirms). Every action goes through
// the app model or the window state. Each action carries its symbol name as "systemImage"; Delete…
// is marked "destructive".
class ItemContextMenu {
public:
    ItemContextMenu(AppModel& app, MacState& state, VaultItem item)
        : m_app(app), m_state(state), m_item(std::move(item)) {}

    // Adds the entries to the menu; their actions live as long as it does.
    void addTo(QMenu& menu) const;

private:
    void addCopySection(QMenu& menu) const;
    void addMoveMenu(QMenu& menu) const;

    AppModel& m_app;
    MacState& m_state;
    VaultItem m_item;
};

} // namespace quiventra
