// The unfocused clear's check on a real Wayland compositor: Weston (on a private Xvfb, the backend
// that gives it a seat) with this process as a Qt Wayland client, and wl-clipboard's own tools.
// Weston ignores a request to empty the clipboard, so the clear itself is only seen as asked for;
// what is checked for real is that wl-paste finds our copy id on the clipboard, and nothing once
// another program copied.
#include "tests/support/Xvfb.h"

#include "QuiventraKit/platform/SystemPasteboard.h"
#include "QuiventraKit/platform/WaylandClipboardClear.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/un.h>

using namespace quiventra;

namespace {

test::Xvfb x11;
QTemporaryDir* runtime = nullptr;
QProcess* weston = nullptr;
QGuiApplication* app = nullptr;
int argc = 1;
char name[] = "test_security_wayland";
char* argv[] = {name, nullptr};

const QString socketName = QStringLiteral("wayland-test");

// XDG_RUNTIME_DIR for Weston and its clients: in TMPDIR where a socket's address has room for the
// path of Weston's socket in it, else (under a long TMPDIR) in the system's temporary folder.
QTemporaryDir* newRuntimeFolder() {
    auto* folder = new QTemporaryDir;
    if (QFile::encodeName(QDir(folder->path()).filePath(socketName)).size() <
        qsizetype(sizeof(sockaddr_un::sun_path)))
        return folder;
    delete folder;
    return new QTemporaryDir(QString::fromLocal8Bit(P_tmpdir) + QStringLiteral("/wayland-XXXXXX"));
}

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 15000);
}

// The live tools, with each answer and each clear counted.
struct CountedTools {
    WaylandClipboardClear::Commands commands() {
        const WaylandClipboardClear::Commands live = WaylandClipboardClear::wlClipboard();
        return {[this, read = live.read](const QString& type,
                                         std::function<void(WaylandClipboardClear::Read)> done) {
                    read(type, [this, done = std::move(done)](WaylandClipboardClear::Read answer) {
                        answers.push_back(answer);
                        done(answer);
                    });
                },
                [this, clear = live.clear] {
                    ++clears;
                    clear();
                }};
    }
    std::vector<WaylandClipboardClear::Read> answers;
    int clears = 0;
};

class WaylandClipboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(x11.start("800x600x24")) << "Xvfb did not start";
        runtime = newRuntimeFolder();
        QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        weston = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x11.display()));
        weston->setProcessEnvironment(environment);
        weston->setStandardOutputFile(QProcess::nullDevice());
        weston->setStandardErrorFile(QProcess::nullDevice());
        weston->start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                       QStringLiteral("--socket=") + socketName, QStringLiteral("--idle-time=0")});
        ASSERT_TRUE(weston->waitForStarted()) << "weston did not start";
        const QString socket = QDir(runtime->path()).filePath(socketName);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 15000)) << "no Wayland socket";
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(socketName));
        qputenv("QT_QPA_PLATFORM", "wayland");
        app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
        if (weston) {
            weston->terminate();
            weston->waitForFinished();
        }
        delete weston;
        weston = nullptr;
        delete runtime;
        runtime = nullptr;
        x11.stop();
    }

    // A focused window: the compositor takes clipboard contents only from a client with the focus.
    void SetUp() override {
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(eventually([&] { return window.isActive(); }));
    }

    QRasterWindow window;
};

} // namespace

TEST_F(WaylandClipboard, TheToolsFindOurCopyAndNothingOnceAnotherProgramCopied) {
    CountedTools tools;
    SystemPasteboard pasteboard(QGuiApplication::clipboard(), tools.commands(), [] { return false; });
    pasteboard.writeContents({{Pasteboard::plainTextType.toString(), QStringLiteral("hunter2")}}, true);
    // The compositor takes the new selection from our event loop, not during the write: the clear
    // looks only once it offers our copy, as it does long before a real clear's 30 s are up.
    ASSERT_TRUE(eventually([] {
        QProcess list;
        list.start(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
        return list.waitForFinished(5000) &&
               list.readAllStandardOutput().contains(WaylandClipboardClear::copyIDType.toLatin1());
    }));

    pasteboard.clearContents();
    ASSERT_TRUE(eventually([&] { return tools.answers.size() == 1; }));
    EXPECT_FALSE(tools.answers[0].toolMissing);
    ASSERT_TRUE(tools.answers[0].content.has_value()) << "wl-paste found no copy id";
    EXPECT_EQ(tools.answers[0].content->size(), 32);
    EXPECT_EQ(tools.clears, 1);

    QProcess other;
    other.setStandardOutputFile(QProcess::nullDevice());
    other.start(QStringLiteral("wl-copy"), {QStringLiteral("theirs")});
    ASSERT_TRUE(other.waitForFinished(15000));
    ASSERT_TRUE(eventually([&] {
        QProcess paste;
        paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
        return paste.waitForFinished(5000) && paste.readAllStandardOutput() == "theirs";
    }));
    pasteboard.clearContents();
    ASSERT_TRUE(eventually([&] { return tools.answers.size() == 2; }));
    EXPECT_FALSE(tools.answers[1].content.has_value());
    EXPECT_EQ(tools.clears, 1);
}
