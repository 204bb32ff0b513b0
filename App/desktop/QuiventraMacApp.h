#pragma once

#include "App/desktop/AfterFirstPaint.h"
#include "App/desktop/BlockedWindowInput.h"
#include "App/desktop/MacActivityMonitor.h"
#include "App/desktop/MainWindow.h"
#include "App/desktop/MenuBarExtra.h"
#include "App/desktop/QuitQuestionPresenter.h"
#include "App/desktop/SettingsWindow.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"

#include <memory>

namespace quiventra {

// The application: the one app model, window state and activity monitor of the process, and its
// scenes: the main window, the settings window and, where a tray host runs, the tray icon, while
// which the program keeps running with no window open.
class QuiventraMacApp {
public:
    struct Scenes {
        RootView::Screens routes;
        // Each made for the main window's way back; the settings screens and the search and copy
        // panel when absent.
        std::function<SettingsWindow::ContentFactory(std::function<void()> showMainWindow)> settings;
        std::function<MenuBarExtra::ContentFactory(std::function<void()> showMainWindow)> menuBarExtra;
    };

    // The program's own: the live model, the system's event sources, the screens of the routes.
    QuiventraMacApp();
    // The device's event sources are made once the main window has first been painted (their D-Bus
    // connections would delay that picture); none without a maker.
    QuiventraMacApp(AppModel::Environment environment, std::function<MacActivityMonitor::Sources()> sources,
                    std::function<Scenes(AppModel&, MacState&)> scenes);
    ~QuiventraMacApp();

    // What a start of the program does first, before the application object: it closes the process
    // to other programs and to core files (ProcessProtection::apply) before any secret exists, then
    // begins the keyring's connection to the session bus (VaultConfiguration::connectKeyringAhead),
    // which the engine's first keyring call would otherwise wait for while the window is still to
    // be built.
    static void prepareBeforeApplication();
    // What a start of the program begins on workers once the data folder is its own, for the
    // application made next: the cache's head (VaultConfiguration::prepareLive), the desktop's
    // appearance (PlatformAppearance::readAhead) and the bundled fonts (GlassFonts::registerAhead),
    // while the main thread builds the model.
    static void prepare();

    AppModel& app() const { return *m_app; }
    MacState& state() const { return *m_state; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    SettingsWindow& settingsWindow() const { return *m_settingsWindow; }
    // None where no tray host runs.
    MenuBarExtra* menuBarExtra() const { return m_menuBarExtra.get(); }

    // Brings the main window back, un-minimised and in front (from the tray, the settings window or
    // a later start of the program).
    void showMainWindow();

private:
    std::unique_ptr<AppModel> m_app;
    std::unique_ptr<MacState> m_state;
    std::unique_ptr<MacActivityMonitor> m_activity;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<QuitQuestion> m_quitQuestion;
    std::unique_ptr<QuitQuestionPresenter> m_quitQuestionPresenter;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    std::unique_ptr<AfterFirstPaint> m_afterFirstPaint;
    std::unique_ptr<BlockedWindowInput> m_blockedWindowInput;
};

} // namespace quiventra
