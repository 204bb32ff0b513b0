/*
 * Runs the desktop program in this process and writes a line to standard output at each stage the
 * parent waits for. An application-wide event filter spots the first paint of the main window,
 * which prints "painted" and either quits or starts the unlock. The filter is then armed again for
 * the unlocked screen, whose first paint prints the unlock time and the resident memory and ends
 * the event loop.
 */
#include "StartupChild.h"

#include "App/desktop/ProgramStart.h"
#include "App/desktop/RootView.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace quiventra::bench {

namespace {

// Flushed per line because output to a pipe is buffered, and the parent times the arrival of the
// first line.
void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A line such as "VmRSS:   120000 kB" gives 120000; -1 means the file or the line could not be
// read, and the parent rejects a negative figure.
qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Calls `then` once, after the first paint of a widget that `wanted` accepts has been handled.
class FirstPaint : public QObject {
public:
    void await(std::function<bool(QWidget&)> wanted, std::function<void()> then) {
        m_wanted = std::move(wanted);
        m_then = std::move(then);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_wanted && object->isWidgetType() &&
            m_wanted(*static_cast<QWidget*>(object))) {
            // The filter sees the event before the widget does, so the callback waits for the
            // event loop. Clearing both members first keeps it to one call and lets the callback
            // arm await again.
            m_wanted = nullptr;
            QTimer::singleShot(0, this, std::exchange(m_then, nullptr));
        }
        return false;
    }

private:
    std::function<bool(QWidget&)> m_wanted;
    std::function<void()> m_then;
};

// isAncestorOf does not count a widget as its own ancestor, hence the separate comparison.
bool isInside(const QWidget& widget, const QWidget* ancestor) {
    return ancestor && (&widget == ancestor || ancestor->isAncestorOf(&widget));
}

QCoro::Task<> unlock(AppModel& app, QString password) {
    try {
        QCoro::Task<> unlocking = app.vault().unlock(std::move(password));
        co_await unlocking;
        app.didUnlock(true);
    } catch (const std::exception&) {
        say("unlock failed");
        QApplication::exit(1);
    }
}

} // namespace

int runStartupChild(int argc, char** argv, bool unlockToo) {
    ProgramStart start(argc, argv);
    if (start.claimDataFolder()) {
        say("the program did not run on the data folder");
        return 1;
    }
    FirstPaint firstPaint;
    // Installed before the program is made, so no early paint is missed.
    QApplication::instance()->installEventFilter(&firstPaint);
    QuiventraMacApp& program = start.makeProgram();
    QElapsedTimer unlockTime;
    std::optional<QCoro::Task<>> unlocking;

    const auto vaultPainted = [&] {
        // The time is taken before the wait for the pool, which therefore does not count towards
        // it.
        say("unlocked " + QByteArray::number(unlockTime.nsecsElapsed() / 1e6, 'f', 2));
        // The memory once the unlock's work is done: the list's search texts, made on the pool after
        // the list is in place, and the freed memory handed back.
        QThreadPool::globalInstance()->waitForDone();
        say("rss_kb " + QByteArray::number(residentKilobytes()));
        QApplication::quit();
    };
    const auto lockedPainted = [&] {
        say("painted");
        if (!unlockToo) {
            QApplication::quit();
            return;
        }
        auto* root = program.mainWindow().findChild<RootView*>();
        firstPaint.await(
            [&, root](QWidget& widget) {
                // A repaint of the locked screen while the unlock is still running does not count.
                return program.app().vault().state() == VaultClient::State::unlocked &&
                       isInside(widget, root ? root->currentScreen() : nullptr);
            },
            vaultPainted);
        unlockTime.start();
        unlocking = unlock(program.app(), QString::fromLatin1(benchPassword));
    };
    firstPaint.await([&](QWidget& widget) { return widget.window() == &program.mainWindow(); },
                     lockedPainted);
    return QApplication::exec();
}

} // namespace quiventra::bench
