#pragma once

#include "App/desktop/RootView.h"
#include "App/desktop/VaultCommands.h"

#include <QMainWindow>

namespace quiventra {

class AppModel;
class MacState;

// The main window "main": the root view with the menu commands. When it closes, the vault locks
// under the "close" policy and the window state's secrets go unless the vault stayed unlocked; when
// the vault leaves the unlocked state, they go at once with every open menu, and a sign-out also
// clears the selection and the filter.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1160, 740};
    static constexpr QSize minimumContentSize{960, 600};

    MainWindow(AppModel& app, MacState& state, RootView::Screens screens,
               VaultCommands::Application application, QWidget* parent = nullptr);

    RootView& rootView() const { return *m_root; }
    VaultCommands& commands() const { return *m_commands; }

private:
    void closed();
    void vaultStateChanged();

    AppModel& m_app;
    MacState& m_state;
    RootView* m_root;
    VaultCommands* m_commands;
};

} // namespace quiventra
