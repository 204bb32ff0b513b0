#include "DesktopFixture.h"

#include "App/desktop/MainWindow.h"
#include "App/desktop/QuiventraMacApp.h"
#include "App/desktop/WindowCloseObserver.h"
#include "App/screens/settings/LeaveGuard.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

class MainWindowTest : public ProgramTest {
protected:
    CountingScreens counted;
    MacState state;
    std::unique_ptr<MainWindow> window;

    void TearDown() override {
        window.reset();
        deleteDiscarded();
        AppModelTest::TearDown();
    }

    void makeWindow() {
        window = std::make_unique<MainWindow>(*app, state, counted.screens(), VaultCommands::Application{});
        window->show();
    }

    // A window state holding something of every sensitive kind, and a selection under a filter.
    void fillState() {
        const VaultItem item = loginItem("Mail");
        state.setFilter(VaultFilter::favorites());
        state.setSelectedItemID(item.id);
        state.setSearch("mail");
        state.setEditor(EditorRequest::make(item, false));
        state.setFolderRequest(MacFolderRequest::make(std::nullopt, "default"));
        state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item));
    }
    bool sensitiveCleared() const {
        return !state.editor() && !state.folderRequest() && !state.itemPendingDelete() &&
               state.search().isEmpty();
    }

    // The application over this test's engine and the counted screens; the settings window holds
    // what `settings` makes, or the program's own settings.
    std::unique_ptr<QuiventraMacApp>
    makeProgram(std::function<MacActivityMonitor::Sources()> sources = nullptr,
                std::function<QWidget*(QWidget*)> settings = nullptr) {
        return ProgramTest::makeProgram(
            [this, settings](AppModel&, MacState&) {
                QuiventraMacApp::Scenes scenes{counted.screens(), {}, {}};
                if (settings)
                    scenes.settings = [settings](std::function<void()>) {
                        return settings;
                    };
                return scenes;
            },
            std::move(sources));
    }
};

// A settings content holding something a quit would lose: it asks (the test stands in for the user)
// and runs the leave it was given once agreed.
class Unconfirmed : public QWidget, public LeaveGuard {
public:
    using QWidget::QWidget;
    int asked = 0;
    bool agreed = false;
    std::function<void()> pendingLeave;
    std::function<void()> pendingStay;
    bool mayLeave(std::function<void()> leave, std::function<void()> stay) override {
        if (agreed)
            return true;
        ++asked;
        pendingLeave = std::move(leave);
        pendingStay = std::move(stay);
        return false;
    }
    void agree() {
        agreed = true;
        pendingStay = nullptr;
        std::exchange(pendingLeave, nullptr)();
    }
    void stay() {
        pendingLeave = nullptr;
        if (std::function<void()> staying = std::exchange(pendingStay, nullptr))
            staying();
    }
};

// Runs `steps` inside the application's event loop, where a quit takes effect as in the running
// program; returns when the loop ends, by a quit or after the steps.
void inEventLoop(const std::function<void()>& steps) {
    QTimer::singleShot(0, qApp, [&steps] {
        steps();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

} // namespace

TEST_F(MainWindowTest, OpensAt1160By740AndNeverGetsSmallerThan960By600) {
    makeWindow();
    EXPECT_EQ(window->objectName(), "main");
    EXPECT_EQ(window->windowTitle(), "Quiventra");
    EXPECT_EQ(window->size(), QSize(1160, 740));
    window->resize(300, 200);
    EXPECT_GE(window->rootView().width(), 960);
    EXPECT_GE(window->rootView().height(), 600);
}

TEST_F(MainWindowTest, LeavingTheUnlockedStateClearsTheWindowStateButNotAtFirstShow) {
    fillState();
    makeWindow(); // locked at start: no reaction yet
    EXPECT_TRUE(state.editor());

    unlock(vault());
    EXPECT_TRUE(state.editor()); // unlocking clears nothing
    app->lock();
    EXPECT_TRUE(sensitiveCleared());
    EXPECT_EQ(state.filter(), VaultFilter::favorites()); // the same list and item after the next unlock
    EXPECT_TRUE(state.selectedItemID());

    fillState();
    awaitTask(vault().logout());
    EXPECT_TRUE(sensitiveCleared());
    EXPECT_EQ(state.filter(), VaultFilter::all());
    EXPECT_FALSE(state.selectedItemID());
}

TEST_F(MainWindowTest, ASheetOfTheVaultClosesByForceWhenTheVaultLocks) {
    QPointer<QDialog> sheet;
    counted.decorateVault = [&](QWidget& screen) {
        sheet = new QDialog(&screen);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
    };
    makeWindow();
    unlock(vault());
    ASSERT_TRUE(sheet && sheet->isVisible());
    state.setEditor(EditorRequest::make(loginItem("Mail"), true));

    // The tick's idle lock, as any other lock.
    advance(15 * 60);
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::locked);
    EXPECT_FALSE(sheet && sheet->isVisible());
    EXPECT_FALSE(state.editor());
}

TEST_F(MainWindowTest, ClosingLocksOnlyUnderCloseAndKeepsTheStateOfAnUnlockedVault) {
    makeWindow();
    unlock(vault());
    fillState();
    QWidget* before = window->rootView().currentScreen();
    window->close();
    EXPECT_EQ(vault().state(), State::unlocked);
    EXPECT_FALSE(sensitiveCleared());
    EXPECT_EQ(app->autoLock().backgroundedAt(), now);
    EXPECT_NE(window->rootView().currentScreen(), before); // comes back with a fresh screen

    window->show();
    app->setAutoLock(AutoLockPolicy::onAppClose);
    window->close();
    EXPECT_EQ(vault().state(), State::locked);
    EXPECT_TRUE(sensitiveCleared());

    // Closed while locked: the window state goes too.
    window->show();
    fillState();
    window->close();
    EXPECT_TRUE(sensitiveCleared());
}

TEST(WindowCloseObserver, HearsOnlyItsOwnWindowAndFollowsItsHost) {
    QWidget first;
    QWidget second;
    auto* host = new QWidget(&first);
    int closes = 0;
    new WindowCloseObserver(host, [&] { ++closes; });
    first.show();
    second.show();
    second.close();
    EXPECT_EQ(closes, 0);
    first.close();
    EXPECT_EQ(closes, 1);

    host->setParent(&second);
    first.show();
    first.close();
    EXPECT_EQ(closes, 1);
    second.show();
    second.close();
    EXPECT_EQ(closes, 2);
}

TEST_F(MainWindowTest, TheApplicationBringsUpItsScenesInOrder) {
    int sourcesMade = 0;
    auto program = makeProgram([&] {
        ++sourcesMade;
        return MacActivityMonitor::Sources{};
    });
    EXPECT_EQ(sourcesMade, 0); // the device's event sources wait for the first picture
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourcesMade == 1; }));
    EXPECT_TRUE(program->mainWindow().isVisible());
    EXPECT_EQ(program->mainWindow().rootView().currentScreen()->objectName(), "route.unlock");
    EXPECT_FALSE(program->settingsWindow().isVisible());
    EXPECT_FALSE(program->settingsWindow().content()); // made when it first opens
    EXPECT_EQ(program->settingsWindow().objectName(), "settings");
    EXPECT_FALSE(program->menuBarExtra());                // no tray host here
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed()); // the quit guard decides

    program->mainWindow().menuBar()->findChild<QAction*>("command.settings")->trigger();
    EXPECT_TRUE(program->settingsWindow().isVisible());
    EXPECT_TRUE(program->settingsWindow().content());
    // Closing the settings window is not closing the main window.
    program->app().setAutoLock(AutoLockPolicy::onAppClose);
    unlock(program->app().vault());
    program->settingsWindow().close();
    EXPECT_EQ(program->app().vault().state(), State::unlocked);
    EXPECT_FALSE(program->app().autoLock().backgroundedAt());
    EXPECT_TRUE(eventually([&] { return !program->app().vault().isSyncing(); }));
    program.reset();
    deleteDiscarded();
}

// Ctrl+Q while the settings window holds something a quit would lose: the question comes first and
// every window stays shown; the user cancelling leaves both windows shown and the program running,
// and Ctrl+Q in the settings window asks the same; once the user agrees, the program quits.
TEST_F(MainWindowTest, AQuitAsksFirstAndHidesNoWindowUntilTheUserAgrees) {
    QPointer<Unconfirmed> codes;
    auto program = makeProgram(nullptr, [&codes](QWidget* parent) {
        codes = new Unconfirmed(parent);
        return codes.data();
    });
    MainWindow& main = program->mainWindow();
    SettingsWindow& settings = program->settingsWindow();
    settings.present();
    ASSERT_TRUE(codes);
    // Ctrl+Q in the main window, in front of the settings window.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    bool quitEnded = false;
    inEventLoop([&] {
        main.menuBar()->findChild<QAction*>("command.quit")->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(codes->asked, 1);
        EXPECT_TRUE(main.isVisible()); // nothing hidden while the question is open
        EXPECT_TRUE(settings.isVisible());
        codes->stay(); // the user cancels
        QCoreApplication::processEvents();
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(settings.isVisible());
        EXPECT_FALSE(program->app().quitGuard().isQuitPending());

        QTest::keyClick(&settings, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(codes->asked, 2);
        EXPECT_TRUE(main.isVisible());
        codes->agree();
        QCoreApplication::processEvents(); // the quit goes on from the event loop
        quitEnded = true;
    });
    EXPECT_TRUE(quitEnded);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(settings.isVisible());
    program.reset();
    deleteDiscarded();
}

// Where no tray runs, closing the last window of the program is a quit, and asks the quit guard as
// every other quit does: what holds it back may keep the program running.
TEST_F(MainWindowTest, ClosingTheLastWindowAsksTheQuitGuardWhereNoTrayRuns) {
    auto program = makeProgram();
    ASSERT_FALSE(program->menuBarExtra());
    QuitGuard& guard = program->app().quitGuard();
    QObject holder;
    int asked = 0;
    bool waits = true;
    guard.addHold(&holder, [&] {
        ++asked;
        return waits;
    });
    QSignalSpy approved(&guard, &QuitGuard::quitApproved);
    bool stepsEnded = false;
    inEventLoop([&] {
        program->settingsWindow().present();
        program->mainWindow().close();
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, 0); // the settings window is still open
        program->settingsWindow().close();
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(guard.isQuitPending());
        guard.cancel(); // held back: the program runs on
        QCoreApplication::processEvents();
        EXPECT_EQ(approved.count(), 0);

        program->showMainWindow();
        program->mainWindow().close();
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, 2);
        waits = false;
        guard.resume();
        QCoreApplication::processEvents();
        EXPECT_EQ(approved.count(), 1);
        stepsEnded = true;
    });
    EXPECT_TRUE(stepsEnded);
    program.reset();
    deleteDiscarded();
}
