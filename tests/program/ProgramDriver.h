#pragma once

#include "QtWarningLog.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/security/ManualTimerSource.h"
#include "tests/support/DevServerProcess.h"

#include "App/design/GlassSegmented.h"
#include "App/desktop/QuiventraMacApp.h"
#include "App/desktop/RouteScreens.h"
#include "App/model/ItemActions.h"
#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/platform/SystemPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <array>

namespace quiventra::test {

// What another program finds on the clipboard.
struct ClipboardSeen {
    QStringList formats;
    QString text;
};

// Drives the program as a user does, through its real windows: the program of main.cpp with the
// live engine over the home the test's main() made, its settings in that home, the system clipboard
// with its clear on a timer the test moves, and no system event sources. Widgets are found by their
// names in every window; shots go to <build>/screens/ in dark and light. A test fails on any warning
// Qt printed while it ran.
class ProgramDriver : public ::testing::Test {
protected:
    QtWarningLog warnings;
    QSettings defaults{
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Quiventra.conf")),
        QSettings::IniFormat};
    SystemPasteboard pasteboard{QGuiApplication::clipboard()};
    ManualTimerSource clipboardTimers;
    SecureClipboard clipboard{pasteboard, clipboardTimers};
    ManualTimerSource timers;
    std::unique_ptr<QuiventraMacApp> program;

    void TearDown() override {
        quit();
        const QStringList printed = warnings.take();
        EXPECT_TRUE(printed.isEmpty()) << "Qt printed:\n" << printed.join(u'\n').toStdString();
    }

    // As main() starts the program, here after its application object was made.
    void start() {
        QuiventraMacApp::prepareBeforeApplication();
        QuiventraMacApp::prepare();
        AppModel::Environment environment;
        environment.defaults = &defaults;
        environment.makeVault = [](const QUrl& serverURL) {
            return std::make_unique<VaultClient>(VaultConfiguration::live(serverURL));
        };
        environment.clipboard = &clipboard;
        environment.timers = &timers;
        program = std::make_unique<QuiventraMacApp>(
            std::move(environment), nullptr, [](AppModel& app, MacState& state) {
                return QuiventraMacApp::Scenes{routeScreens(app, state), nullptr, nullptr};
            });
        activate(&program->mainWindow());
    }

    // As the program quits: its writes end first, then its windows and model go.
    void quit() {
        if (!program)
            return;
        EXPECT_TRUE(eventually([&] {
            return !program->app().vault().isSyncing() &&
                   program->app().itemActions().savingItemIDs().isEmpty();
        }));
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool eventually(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 15000);
    }

    static void activate(QWidget* window) {
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
    }

    // The visible widget of that name in any window, else any of that name.
    template <typename T = QWidget> static T* find(const QString& name) {
        T* hidden = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<T*> found = top->findChildren<T*>(name);
            if (top->objectName() == name)
                if (T* self = qobject_cast<T*>(top))
                    found.prepend(self);
            for (T* widget : found) {
                if (widget->isVisible())
                    return widget;
                hidden = widget;
            }
        }
        return hidden;
    }
    template <typename T = QWidget> static T* find(const char* name) {
        return find<T>(QString::fromLatin1(name));
    }
    static bool shown(const char* name) {
        QWidget* widget = find(name);
        return widget && widget->isVisible();
    }

    // The text input of a named field: the widget itself, or the editor inside it.
    static QWidget* input(const char* name) {
        QWidget* widget = find(name);
        if (!widget || qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            qobject_cast<QTextEdit*>(widget))
            return widget;
        if (auto* line = widget->findChild<QLineEdit*>())
            return line;
        if (auto* plain = widget->findChild<QPlainTextEdit*>())
            return plain;
        return widget->findChild<QTextEdit*>();
    }

    // Types into a field, key by key, after putting the focus into its window and on it.
    static void type(const char* name, const QString& text) {
        QWidget* field = input(name);
        ASSERT_TRUE(field) << name;
        if (!field->window()->isActiveWindow())
            activate(field->window());
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, text);
    }

    // Picks the segment of a segmented control by clicking it.
    static void choose(GlassSegmented* control, int segment) {
        ASSERT_TRUE(control);
        const QList<QRectF> segments =
            GlassSegmented::segmentRects(control->size(), control->options().size());
        QTest::mouseClick(control, Qt::LeftButton, {}, segments.at(segment).center().toPoint());
    }

    static void click(const char* name) {
        QWidget* widget = find(name);
        ASSERT_TRUE(widget) << name;
        // A control may wait for the screen to finish a request first, as the user would.
        ASSERT_TRUE(eventually([&] { return widget->isEnabled(); })) << name << " stays disabled";
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // A key with its modifiers to the focused widget of the active window, where shortcuts see it;
    // the main window is brought back first when a closed sheet left no window active.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (!QApplication::activeWindow())
            activate(&program->mainWindow());
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key, modifiers);
    }

    // A menu command of the main window, as choosing it in the menu does.
    void trigger(const char* command) {
        auto* action = program->mainWindow().menuBar()->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_TRUE(action) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    static QString screensDirectory() {
        const QString dir = QStringLiteral(QUIVENTRA_BINARY_DIR "/screens");
        QDir().mkpath(dir);
        return dir;
    }

    // The widget as it is on screen now, in dark and in light.
    static void shoot(QWidget* widget, const QString& name) {
        ASSERT_TRUE(widget) << name.toStdString();
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const ScopedAppearance appearance(scheme);
            QApplication::processEvents();
            const QString file =
                QStringLiteral("%1/%2-%3.png")
                    .arg(screensDirectory(), name,
                         scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
        }
    }
    // What the X server shows around a window (24 px of what lies beside it included), as a user sees
    // it, in dark and in light; the pictures are of <build>/screens/<name>-screen-dark/-light.png, in
    // that order.
    static std::array<QImage, 2> shootScreen(QWidget* window, const QString& name) {
        std::array<QImage, 2> pictures;
        const QRect around = window->frameGeometry().adjusted(-24, -24, 24, 24);
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const ScopedAppearance appearance(scheme);
            window->repaint();
            QApplication::processEvents();
            const QImage picture =
                window->screen()
                    ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                    .toImage();
            const bool dark = scheme == ColorScheme::dark;
            const QString file =
                QStringLiteral("%1/%2-screen-%3.png")
                    .arg(screensDirectory(), name, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(picture.save(file)) << file.toStdString();
            pictures[dark ? 0 : 1] = picture;
        }
        return pictures;
    }

    // The window once a change of screen has cross-faded to its end: the picture is of the screen it
    // lands on.
    void shootWindow(const QString& name) {
        ASSERT_TRUE(eventually([&] { return !program->mainWindow().findChild<QObject*>("root.crossFade"); }));
        shoot(&program->mainWindow(), name);
    }

    // Reads the clipboard from another program, while this one keeps serving it.
    static ClipboardSeen readClipboard() {
        QProcess probe;
        probe.start(QStringLiteral(QUIVENTRA_CLIPBOARD_PROBE), {QStringLiteral("read")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 15000));
        ClipboardSeen seen;
        for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(QLatin1String("formats=")))
                seen.formats = line.mid(8).split(u',', Qt::SkipEmptyParts);
            else if (line.startsWith(QLatin1String("text=")))
                seen.text = line.mid(5);
        }
        return seen;
    }
};

} // namespace quiventra::test
