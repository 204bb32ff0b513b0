#include "App/desktop/QuiventraMacApp.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassStyle.h"
#include "App/design/PlatformAppearance.h"
#include "App/desktop/RouteScreens.h"
#include "App/screens/settings/MacSettingsView.h"
#include "QuiventraKit/api/NetworkSession.h"
#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/platform/ProcessProtection.h"
#include "QuiventraKit/platform/PromptWait.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <cstdio>

namespace quiventra {

namespace {

QuiventraMacApp::Scenes liveScenes(AppModel& app, MacState& state) {
    return {routeScreens(app, state), nullptr, nullptr};
}

} // namespace

QuiventraMacApp::QuiventraMacApp()
    : QuiventraMacApp(AppModel::Environment::live(), &MacActivityMonitor::systemSources, &liveScenes) {}

QuiventraMacApp::QuiventraMacApp(AppModel::Environment environment,
                                 std::function<MacActivityMonitor::Sources()> sources,
                                 std::function<Scenes(AppModel&, MacState&)> scenes) {
    m_app = std::make_unique<AppModel>(std::move(environment));
    m_state = std::make_unique<MacState>();
    m_activity = std::make_unique<MacActivityMonitor>(*m_app);
    // The fonts and the style before the first widget.
    GlassFonts::registerFonts();
    GlassStyle::install(TimerSource::shared());
    Scenes made = scenes(*m_app, *m_state);
    const auto showMain = [this] {
        showMainWindow();
    };
    SettingsWindow::ContentFactory settings =
        made.settings ? made.settings(showMain) : [this, showMain](QWidget* parent) -> QWidget* {
        return new MacSettingsView(*m_app, showMain, parent);
    };
    // Every quit is asked of the app's quit guard, which quits now or once what holds it back ends.
    // Nothing is closed or hidden before the settings window agrees: when it asks the user first, it
    // comes to the front with its question.
    QuitGuard& quitGuard = m_app->quitGuard();
    QObject::connect(&quitGuard, &QuitGuard::quitApproved, qApp, &QCoreApplication::quit);
    const auto quit = [&quitGuard] {
        quitGuard.requestQuit();
    };
    m_settingsWindow = std::make_unique<SettingsWindow>(std::move(settings));
    quitGuard.addHold(m_settingsWindow.get(), [this, &quitGuard] {
        if (m_settingsWindow->mayClose([&quitGuard] { quitGuard.resume(); },
                                       [&quitGuard] { quitGuard.cancel(); }))
            return false;
        m_settingsWindow->present();
        return true;
    });
    VaultCommands::Application application{[this] { m_settingsWindow->present(); }, quit};
    m_mainWindow =
        std::make_unique<MainWindow>(*m_app, *m_state, std::move(made.routes), std::move(application));
    // A change that only memory keeps is not lost without a question; asked over the main window.
    m_quitQuestion = std::make_unique<QuitQuestion>(m_app->vault(), quitGuard);
    m_quitQuestionPresenter = std::make_unique<QuitQuestionPresenter>(
        *m_quitQuestion, m_app->vault(), *m_mainWindow, [this] { showMainWindow(); });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        MenuBarExtra::ContentFactory content =
            made.menuBarExtra ? made.menuBarExtra(showMain)
                              : MenuBarExtra::menuBarView(*m_app, *m_state, showMain, quit);
        m_menuBarExtra =
            std::make_unique<MenuBarExtra>(std::move(content), MenuBarExtra::Actions{showMain, quit});
    }
    // Where no tray runs, closing the last window asks to quit; queued, since an approved quit
    // closes the windows itself.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!m_menuBarExtra)
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &quitGuard, quit, Qt::QueuedConnection);
    // A sheet keeps its window from closing; closing the main window as the last one still asks to
    // quit, which a save under way in the sheet holds until it ends.
    m_blockedWindowInput = std::make_unique<BlockedWindowInput>([this, quit](QWidget* window) {
        if (window == m_mainWindow.get() && !m_menuBarExtra && !m_settingsWindow->isVisible())
            quit();
    });
    // In front and active, as a new program's window is: keys that reach a window the system never
    // activated (no window manager, or one that gave it no focus) bypass the window's shortcuts.
    showMainWindow();
    if (sources)
        m_afterFirstPaint = std::make_unique<AfterFirstPaint>(
            *m_mainWindow, m_app->timers(), [this, sources] { m_activity->listen(sources()); });
}

void QuiventraMacApp::prepareBeforeApplication() {
    if (const QString failure = ProcessProtection::apply(); !failure.isEmpty())
        std::fprintf(stderr, "Quiventra: %s\n", qPrintable(failure));
    VaultConfiguration::connectKeyringAhead();
}

void QuiventraMacApp::prepare() {
    VaultConfiguration::prepareLive();
    PlatformAppearance::readAhead();
    GlassFonts::registerAhead();
}

QuiventraMacApp::~QuiventraMacApp() {
    // No prompt holds the program up: a system authentication that waits for the user is given up.
    PromptWait::giveUpAll();
    // No exchange outlives the program: the running ones end now and are waited for, before the
    // engine and libcurl go.
    if (const auto& session = m_app->vault().configuration().session)
        session->close();
    // The scenes go before the objects they show.
    m_blockedWindowInput.reset();
    m_afterFirstPaint.reset();
    m_menuBarExtra.reset();
    m_quitQuestionPresenter.reset();
    m_quitQuestion.reset();
    m_mainWindow.reset();
    m_settingsWindow.reset();
    m_activity.reset();
    m_state.reset();
    m_app.reset();
}

void QuiventraMacApp::showMainWindow() {
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

} // namespace quiventra
