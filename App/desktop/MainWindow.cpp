#include "App/desktop/MainWindow.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassWindowStyle.h"
#include "App/design/ToastOverlay.h"
#include "App/desktop/WindowCloseObserver.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/model/ToastCenter.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace quiventra {

MainWindow::MainWindow(AppModel& app, MacState& state, RootView::Screens screens,
                       VaultCommands::Application application, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_state(state), m_root(new RootView(app, std::move(screens), this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Quiventra"));
    GlassWindowStyle::apply(this, true);
    new GlassBackdrop(true, this);
    setCentralWidget(m_root);
    GlassRoot::apply(m_root);
    m_root->setMinimumSize(minimumContentSize);
    resize(defaultSize);
    auto* toasts = new ToastOverlay(m_root);
    m_root->setToastOverlay(toasts);
    connect(&app.toasts(), &ToastCenter::toastChanged, toasts, &ToastOverlay::setToast);
    toasts->setToast(app.toasts().toast());
    m_commands = new VaultCommands(app, state, *menuBar(), std::move(application));
    new WindowCloseObserver(this, [this] { closed(); });
    connect(&app.vault(), &VaultClient::stateChanged, this, &MainWindow::vaultStateChanged);
}

void MainWindow::closed() {
    m_app.didEnterBackground();
    if (m_app.vault().state() != VaultClient::State::unlocked)
        m_state.clearSensitive();
    else // an editor whose save runs does not close by itself: its request goes, the save goes on
        m_state.setEditor(std::nullopt);
    // The window comes back with a fresh screen: nothing typed into this one stays behind.
    m_root->rebuildScreen();
}

// Runs on every change of the vault's state, not for the state the window first shows.
void MainWindow::vaultStateChanged() {
    const VaultClient::State now = m_app.vault().state();
    if (now == VaultClient::State::unlocked)
        return;
    // Every open menu goes, the menu bar's too: their entries act on the vault that just closed.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
            menu->close();
    m_state.clearSensitive();
    if (now == VaultClient::State::loggedOut) {
        m_state.setSelectedItemID(std::nullopt);
        m_state.setFilter(VaultFilter::all());
    }
}

} // namespace quiventra
