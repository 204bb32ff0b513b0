#include "DesktopFixture.h"

#include "App/model/MacState.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/editor/ItemEditorView.h"
#include "App/screens/vault/ItemListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

// The program with its own screens over an unlocked vault that holds one login, selected.
class AppWideKeys : public ProgramScreensTest {
protected:
    VaultItem login = loginItem("Mail");

    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        unlock(vault());
        login = awaitTask(vault().saveItem(login)).item;
        program->state().setSelectedItemID(login.id);
    }

    QAction* command(const char* name) const {
        return main().menuBar()->findChild<QAction*>(QStringLiteral("command.") + name);
    }

    // A place the user may be in when pressing a key; `open` brings it up and returns the widget
    // that then has the keyboard.
    struct Place {
        const char* name;
        std::function<QWidget*()> open;
    };

    // Makes `window` the active window and returns its focused widget, which gets the keys.
    template <typename Widget> static QWidget* active(Widget* window) {
        if (!window)
            return nullptr;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window->focusWidget() ? window->focusWidget() : window;
    }

    QList<Place> places() {
        return {
            {"the Delete Item question",
             [this] {
                 command("deleteItem")->trigger();
                 return active(main().findChild<AlertDialog*>("mainView.deleteItem"));
             }},
            {"the editor",
             [this] {
                 command("newLogin")->trigger();
                 auto* editor = main().findChild<ItemEditorView*>("editor");
                 QWidget* name = active(editor);
                 QTest::keyClicks(name, "Router");
                 return name;
             }},
            {"the generator over the editor",
             [this] {
                 command("newLogin")->trigger();
                 auto* editor = main().findChild<ItemEditorView*>("editor");
                 active(editor);
                 editor->findChild<QAbstractButton*>("editor.generate")->click();
                 return active(editor->generator());
             }},
            {"the sync notice",
             [this] {
                 vault().setNotice(QString("Kept your copy."));
                 return active(main().rootView().alert());
             }},
            {"the settings window",
             [this] {
                 program->settingsWindow().present();
                 return active(&program->settingsWindow());
             }},
            {"the menu bar's Item menu",
             [this] {
                 auto* item = main().menuBar()->findChild<QMenu*>("menu.item");
                 main().menuBar()->setActiveAction(item->menuAction());
                 return item;
             }},
            {"an item's menu",
             [this] {
                 auto* rows = main().findChild<ItemListView*>("list.items");
                 const QPoint point = rows->visualRect(rows->model()->index(0, 0)).center();
                 QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                         rows->viewport()->mapToGlobal(point));
                 QApplication::sendEvent(rows->viewport(), &event);
                 return rows->findChild<QMenu*>("itemMenu");
             }},
        };
    }

    // What a lock leaves: the vault's state, whether the place still shows, and the window state's
    // requests of sheets.
    struct Outcome {
        State state;
        bool placeShows;
        bool editorRequested;
        bool deletionPending;
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome(const QPointer<QWidget>& place) {
        deleteDiscarded();
        return {vault().state(), place && place->window()->isVisible(), bool(program->state().editor()),
                bool(program->state().itemPendingDelete())};
    }

    // Back to the unlocked vault with nothing open.
    void reset() {
        program->state().clearSensitive();
        vault().setNotice(std::nullopt);
        program->settingsWindow().close();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (vault().state() != State::unlocked)
            unlock(vault());
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        EXPECT_TRUE(eventually([&] { return !vault().isSyncing(); }));
        deleteDiscarded();
    }
};

} // namespace

// Ctrl+L locks from wherever the keyboard is, and the lock leaves what the idle lock leaves: the
// sheets and questions over the vault close, with their requests, and so does every menu, the menu
// bar's and an item's, which holds the item's secrets; an app-wide alert and the settings window
// stay.
TEST_F(AppWideKeys, CtrlLLocksOverEverySheetQuestionAlertAndMenuAsTheIdleLockDoes) {
    const QMap<QString, bool> staysShown{{"the sync notice", true}, {"the settings window", true}};
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        std::optional<Outcome> idle;
        for (const bool byKey : {false, true}) {
            reset();
            const QPointer<QWidget> shown = place.open();
            ASSERT_TRUE(shown && shown->isVisible());
            if (byKey) {
                QTest::keyClick(shown, Qt::Key_L, Qt::ControlModifier);
            } else {
                advance(15 * 60);
                awaitTask(program->app().tick());
            }
            const Outcome after = outcome(shown);
            if (!byKey) {
                idle = after;
                continue;
            }
            EXPECT_EQ(after.state, State::locked);
            EXPECT_EQ(after.placeShows, staysShown.value(place.name));
            EXPECT_FALSE(after.editorRequested);
            EXPECT_FALSE(after.deletionPending);
            EXPECT_TRUE(after == *idle);
        }
    }
    reset();
    EXPECT_TRUE(vault().item(login.id)); // the question only asked: nothing was deleted
}

// Ctrl+Q from wherever the keyboard is asks the quit guard, by the same command as the File menu's
// Quit.
TEST_F(AppWideKeys, CtrlQAsksTheQuitGuardFromEverySheetQuestionAlertAndMenu) {
    QuitGuard& guard = program->app().quitGuard();
    QObject holder;
    int asked = 0;
    guard.addHold(&holder, [&] {
        ++asked;
        return true; // waits, so that the test goes on
    });
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        reset();
        const QPointer<QWidget> shown = place.open();
        ASSERT_TRUE(shown && shown->isVisible());
        const int before = asked;
        QTest::keyClick(shown, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(asked, before + 1);
        EXPECT_TRUE(guard.isQuitPending());
        guard.cancel();
    }
}
