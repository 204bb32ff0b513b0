// The main window behind an open editor on a real X server, given the focus as a window manager
// gives it: Ctrl+L locks and Ctrl+Q asks to quit, its menu bar opens and its entries act, and closing
// it asks to quit as closing the last window does. Keys and clicks come through the server (XTEST), where its
// focus sends them. Run by the x11 entry of this program; skipped on other platforms.
#include "DesktopFixture.h"
#include "tests/desktop/X11User.h"

#include "App/model/MacState.h"
#include "App/screens/editor/ItemEditorView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

using namespace quiventra;
using namespace quiventra::test;

namespace {

constexpr quint32 controlKey = 0xffe3, lKey = 0x006c, qKey = 0x0071;

class BlockedWindow : public ProgramScreensTest {
protected:
    std::unique_ptr<X11User> user;
    QObject holder;
    int quitsAsked = 0;

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        ProgramTest::SetUp();
        startProgram();
        user = std::make_unique<X11User>();
        ASSERT_TRUE(user->connected());
        // Each quit the program asks for waits here, so that the test goes on.
        program->app().quitGuard().addHold(&holder, [this] {
            ++quitsAsked;
            return true;
        });
        unlock(program->app().vault());
        main().activateWindow(); // no window manager does it
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }

    void TearDown() override {
        if (program)
            program->app().quitGuard().cancel();
        ProgramScreensTest::TearDown();
    }

    ItemEditorView* editor() const { return main().findChild<ItemEditorView*>("editor"); }

    void openAnEditor() {
        main().findChild<QAction*>("command.newLogin")->trigger();
        ASSERT_TRUE(eventually([&] { return editor() && QApplication::activeWindow() == editor(); }));
    }

    // Opens a new login's editor, then gives the main window behind it the focus, as a window manager
    // does; the program hands it on to the editor, which takes the keys.
    void focusMainWindowBehindAnEditor() {
        ASSERT_NO_FATAL_FAILURE(openAnEditor());
        user->focus(quint32(main().winId()));
        const auto editorWindow = quint32(editor()->winId());
        EXPECT_TRUE(eventually([&] {
            return user->focused() == editorWindow &&
                   QGuiApplication::focusWindow() == editor()->windowHandle();
        })) << "the focus stayed with the window the editor blocks";
    }
};

} // namespace

TEST_F(BlockedWindow, CtrlLLocksAndCtrlQAsksToQuitWithTheMainWindowFocusedBehindTheEditor) {
    ASSERT_NO_FATAL_FAILURE(focusMainWindowBehindAnEditor());
    user->press({controlKey, qKey});
    EXPECT_TRUE(eventually([&] { return quitsAsked == 1; }));
    program->app().quitGuard().cancel();

    user->press({controlKey, lKey});
    EXPECT_TRUE(eventually([&] { return program->app().vault().state() == VaultClient::State::locked; }));
    EXPECT_TRUE(eventually([&] { return !editor(); })); // the lock closes it
}

TEST_F(BlockedWindow, TheMenuBarOpensAndActsBehindTheEditor) {
    ASSERT_NO_FATAL_FAILURE(openAnEditor());
    QMenuBar* bar = main().menuBar();
    auto* file = bar->findChild<QMenu*>("menu.file");
    user->click(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center()));
    ASSERT_TRUE(eventually([&] { return file->isVisible(); }));
    auto* lock = file->findChild<QAction*>("command.lockVault");
    ASSERT_TRUE(lock && lock->isEnabled());
    user->click(file->mapToGlobal(file->actionGeometry(lock).center()));
    EXPECT_TRUE(eventually([&] { return program->app().vault().state() == VaultClient::State::locked; }));
    EXPECT_TRUE(eventually([&] { return !editor() && !file->isVisible(); }));
}

// Where no tray runs, closing the last window quits; with the editor open the quit guard is asked,
// which holds the quit while a save runs.
TEST_F(BlockedWindow, ClosingTheMainWindowBehindTheEditorAsksToQuit) {
    ASSERT_NO_FATAL_FAILURE(openAnEditor());
    user->askToClose(quint32(main().winId()));
    EXPECT_TRUE(eventually([&] { return quitsAsked == 1; }));
    EXPECT_TRUE(main().isVisible());
}
