// The QClipboard pasteboard on a real X server (a private Xvfb), read by a second process.
#include "ManualTimerSource.h"

#include "tests/support/Xvfb.h"

#include "QuiventraKit/platform/SystemPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quiventra;
using quiventra::test::Xvfb;

// Readable failure messages for Qt text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

Xvfb server;
QGuiApplication* app = nullptr;
// QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these are
// globals that outlast app rather than locals of the suite's setup.
int argc = 1;
char name[] = "test_security_x11";
char* argv[] = {name, nullptr};

// Spins the event loop (so this process can serve the clipboard) until done() or a generous limit.
template <typename Done> bool spinUntil(Done done) {
    // The condition is tested once before the loop starts, then every 5 ms inside it, and once
    // more for the result, so a wait that hits the 20 s limit returns false. Since done() runs
    // many times, it must be repeatable.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    // With the loop as context object, a shot still pending when the wait ends early is dropped
    // with the loop instead of calling into a dead one.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Waits by spinning, not with waitForFinished: on X11 the owner of the clipboard hands out its
// contents on request, so a blocked event loop here would leave the probe without an answer. A key
// the probe did not print later reads as an empty string.
QMap<QString, QString> readWithProbe() {
    QProcess probe;
    probe.start(QStringLiteral(QUIVENTRA_CLIPBOARD_PROBE), {QStringLiteral("read")});
    spinUntil([&] { return probe.state() == QProcess::NotRunning; });
    QMap<QString, QString> answers;
    for (const QString& line :
         QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        answers.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return answers;
}

class X11Clipboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(server.start()) << "Xvfb did not start";
        // Qt picks its platform plugin and display while the application object is built, so both
        // variables must be set before that.
        qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        // The application goes first, closing its connection while the server still runs.
        delete app;
        app = nullptr;
        server.stop();
    }
};

} // namespace

TEST_F(X11Clipboard, ASecretCarriesItsMarkersAndNeverTheSelection) {
    SystemPasteboard pasteboard(QGuiApplication::clipboard());
    ManualTimerSource timers;
    SecureClipboard clipboard(pasteboard, timers);
    clipboard.copy(QStringLiteral("hunter2"), true);
    EXPECT_EQ(pasteboard.changeCount(), 1);

    const QMap<QString, QString> seen = readWithProbe();
    const QStringList formats = seen.value(QStringLiteral("formats")).split(u',');
    for (const char* type : {"text/plain", "org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType",
                             "x-kde-passwordManagerHint"})
        EXPECT_TRUE(formats.contains(QLatin1String(type)))
            << type << " in " << formats.join(u' ').toStdString();
    EXPECT_EQ(seen.value(QStringLiteral("text")), QStringLiteral("hunter2"));
    EXPECT_EQ(seen.value(QStringLiteral("hint")), QStringLiteral("secret"));
    // X11 keeps the primary selection, pasted with the middle button, apart from the clipboard.
    // The probe looks at it from outside, and ownsSelection() below from this process.
    EXPECT_EQ(seen.value(QStringLiteral("selection")), QString());
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsSelection());
    EXPECT_EQ(pasteboard.changeCount(), 1); // reading is no change

    clipboard.clearNow();
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(readWithProbe().value(QStringLiteral("formats")), QString());
}

TEST_F(X11Clipboard, ACopyInAnotherProgramCountsAndIsLeftAlone) {
    SystemPasteboard pasteboard(QGuiApplication::clipboard());
    ManualTimerSource timers;
    SecureClipboard clipboard(pasteboard, timers);
    clipboard.copy(QStringLiteral("hunter2"), true);
    const qint64 afterCopy = pasteboard.changeCount();

    QProcess writer;
    writer.start(QStringLiteral(QUIVENTRA_CLIPBOARD_PROBE),
                 {QStringLiteral("write"), QStringLiteral("theirs")});
    // The writer stays running after its line, because the text it copied lasts only as long as
    // its owner. Waiting for its exit as well ends the wait early if it fails to start or dies.
    ASSERT_TRUE(spinUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }));
    EXPECT_EQ(writer.readLine().trimmed(), QByteArray("written"));
    // News of the other program's copy arrives as an event, so the count moves only while the loop
    // spins.
    EXPECT_TRUE(spinUntil([&] { return pasteboard.changeCount() > afterCopy; }));

    clipboard.clearNow();
    EXPECT_FALSE(clipboard.hasPendingSecret());
    EXPECT_EQ(readWithProbe().value(QStringLiteral("text")), QStringLiteral("theirs"));

    // Closing its input lets the writer end, which must come after the last read of its text.
    writer.closeWriteChannel();
    spinUntil([&] { return writer.state() == QProcess::NotRunning; });
}

namespace {

// The unfocused clear's tools with another program reading the clipboard as wl-paste would; the
// clear itself is only counted (X11 has no such clear to make).
struct ProbeTools {
    // Both functions capture this, so the struct has to outlive the pasteboard that holds them;
    // the test declares it first.
    WaylandClipboardClear::Commands commands() {
        return {[this](const QString& type, std::function<void(WaylandClipboardClear::Read)> done) {
                    // On the heap because the answer comes after this function has returned;
                    // deleteLater() frees it once its own signal has been handled.
                    auto* probe = new QProcess;
                    QObject::connect(
                        probe, &QProcess::finished, probe, [this, probe, done = std::move(done)] {
                            ++reads;
                            WaylandClipboardClear::Read read;
                            // A failed or crashed probe leaves content unset, which is distinct
                            // from a successful read of empty data.
                            if (probe->exitStatus() == QProcess::NormalExit && probe->exitCode() == 0)
                                read.content = probe->readAllStandardOutput();
                            done(read);
                            probe->deleteLater();
                        });
                    probe->start(QStringLiteral(QUIVENTRA_CLIPBOARD_PROBE), {QStringLiteral("type"), type});
                },
                [this] {
                    ++clears;
                }};
    }
    int reads = 0;
    int clears = 0;
};

} // namespace

TEST_F(X11Clipboard, UnfocusedTheClearGoesThroughTheToolsOnlyForOurCopy) {
    ProbeTools tools;
    bool focused = false;
    // The focus check refers to the local variable, so changing it later switches the same
    // pasteboard to the focused path.
    SystemPasteboard pasteboard(QGuiApplication::clipboard(), tools.commands(), [&] { return focused; });
    ManualTimerSource timers;
    SecureClipboard clipboard(pasteboard, timers);

    clipboard.copy(QStringLiteral("hunter2"), true);
    clipboard.clearNow();
    // The clear is asked for only after a probe process has answered, so it has to be waited for.
    EXPECT_TRUE(spinUntil([&] { return tools.clears == 1; }));
    // Qt let go of nothing: the copy stays for the tool to clear.
    EXPECT_EQ(readWithProbe().value(QStringLiteral("text")), QStringLiteral("hunter2"));

    QProcess writer;
    writer.start(QStringLiteral(QUIVENTRA_CLIPBOARD_PROBE),
                 {QStringLiteral("write"), QStringLiteral("theirs")});
    ASSERT_TRUE(spinUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }));
    const qint64 count = pasteboard.changeCount();
    pasteboard.clearContents();
    // The count rises at once, before the probe has told whose copy is there.
    EXPECT_EQ(pasteboard.changeCount(), count + 1);
    // The first clear made read 1 and this one makes read 2. The count goes up in the same handler
    // that passes the answer on, so clears can be checked right after.
    EXPECT_TRUE(spinUntil([&] { return tools.reads == 2; }));
    EXPECT_EQ(tools.clears, 1);
    EXPECT_EQ(readWithProbe().value(QStringLiteral("text")), QStringLiteral("theirs"));
    writer.closeWriteChannel();
    spinUntil([&] { return writer.state() == QProcess::NotRunning; });

    focused = true;
    clipboard.copy(QStringLiteral("hunter2"), true);
    clipboard.clearNow();
    // With the focus, the clipboard is empty without a wait for the tools, and their clear count
    // stays at 1.
    EXPECT_EQ(readWithProbe().value(QStringLiteral("formats")), QString());
    EXPECT_EQ(tools.clears, 1);
}
