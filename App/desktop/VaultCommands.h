#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace quiventra {

class AppModel;
class MacState;

// The program's commands in the main window's menu bar with their keyboard shortcuts: new items,
// folders and vaults, sync and lock in File, Find in Edit, and an Item menu acting on the selected
// item. Every command but Settings and Quit needs an unlocked vault; the Ctrl+C of the first of the
// Item menu lets a focused text field copy its own selection first. The keys of Lock Vault and Quit
// work from every window of the program, over its sheets and menus too. Each action's objectName is
// "command." and its name.
class VaultCommands : public QObject {
    Q_OBJECT

public:
    struct Application {
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    VaultCommands(AppModel& app, MacState& state, QMenuBar& menuBar, Application application);

    // The copy command of Ctrl+C: a focused text field first, then the selected item's secret.
    void copyCommand();
    // Re-reads what each entry can do now.
    void refresh();

private:
    QAction* add(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                 std::function<void()> action);
    void addFileMenu(QMenuBar& menuBar, const Application& application);
    void addEditMenu(QMenuBar& menuBar);
    void addItemMenu(QMenuBar& menuBar);
    void newItem(const ItemType& type);
    // Runs the action with the selected item, if there is one.
    void withSelection(const std::function<void(const VaultItem&)>& action);

    AppModel& m_app;
    MacState& m_state;
    QList<QAction*> m_unlockedOnly;
    QAction* m_syncNow = nullptr;
    QAction* m_copyCardNumber = nullptr;
    QAction* m_copyUsername = nullptr;
    QAction* m_copyOneTimeCode = nullptr;
    QList<QAction*> m_itemSelected;
    QAction* m_favorite = nullptr;
};

} // namespace quiventra
