#pragma once

#include "App/screens/AlertDialog.h"
#include "App/screens/SheetMakers.h"
#include "App/screens/vault/MainViewRules.h"
#include "App/screens/vault/RequestSheet.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace quiventra {

class AppModel;
class ItemListColumn;
class MacState;
class VaultDetail;
class VaultSidebar;

// The main window's content while the vault is open: the sidebar, the item list and the detail
// column side by side over the window's backdrop. It alone turns the window state's requests into
// window-modal sheets (the item editor, the folder and vault name sheets) and confirmations (the
// deletion of a vault, an item or a folder), whoever asked for them; a sheet or confirmation that
// closes, however it closes, clears its request. A confirmation acts on the object it was opened for.
// The editor asked for again while it is open comes to the front (MacState::editorToFront).
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12, sidebarWidth = 236, listWidth = 336;
    static constexpr QMargins padding{12, 8, 12, 12};

    // The item editor is made by `makeEditor`.
    MainView(AppModel& app, MacState& state, SheetMakers::ItemEditor makeEditor, QWidget* parent = nullptr);
    ~MainView() override;

    VaultSidebar* sidebar() const { return m_sidebar; }
    ItemListColumn* itemList() const { return m_list; }
    VaultDetail* detail() const { return m_detail; }

    // The open sheets and confirmations; none while their request is not set.
    QDialog* editorSheet() const { return m_editor.get(); }
    QDialog* folderSheet() const { return m_folderSheet.get(); }
    QDialog* vaultSheet() const { return m_vaultSheet.get(); }
    AlertDialog* vaultConfirmation() const { return m_vaultConfirmation.get(); }
    AlertDialog* itemConfirmation() const { return m_itemConfirmation.get(); }
    AlertDialog* folderConfirmation() const { return m_folderConfirmation.get(); }

    // The window's title: the list's, or the product's while the detail shows nothing.
    QString navigationTitle() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followRequests();
    // Has `sheet` follow the request that `request` reads and `changed` announces; a closing sheet
    // clears it through `clear`.
    template <typename Dialog, typename Request, typename Make>
    void follow(RequestSheet<Dialog>& sheet, void (MacState::*changed)(),
                const std::optional<Request>& (MacState::*request)() const,
                void (MacState::*clear)(std::optional<Request>), Make make);
    void refreshTitle();

    AppModel& m_app;
    MacState& m_state;
    SheetMakers::ItemEditor m_makeEditor;
    MainViewRules m_rules;
    VaultSidebar* m_sidebar;
    ItemListColumn* m_list;
    VaultDetail* m_detail;
    RequestSheet<QDialog> m_editor, m_folderSheet, m_vaultSheet;
    RequestSheet<AlertDialog> m_vaultConfirmation, m_itemConfirmation, m_folderConfirmation;
    // The filter check waits until the engine's lists have settled.
    QTimer m_filterCheck;
};

} // namespace quiventra
