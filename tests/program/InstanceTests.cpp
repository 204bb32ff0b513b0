// One program per data folder, with the real program on a private X server: a second start on a
// folder shows the running program's window and goes with status 0, a start after the running one
// was killed runs, as does one over a lock file left unreadable or by another machine, and programs
// on two folders run side by side.
#include "tests/program/X11Stack.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quiventra::test;

namespace {

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 30000);
}

// The programs of a test: each on a home folder of its own under the test's, with its own data,
// settings and cache, the user's one runtime folder, the private X server and a private bus on
// which no service answers.
class ProgramInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureCoreApplication();
        ASSERT_TRUE(server().start("1024x768x24"));
    }
    static Xvfb& server() {
        static Xvfb shared;
        return shared;
    }

    void TearDown() override {
        for (const std::unique_ptr<QProcess>& program : programs)
            stopProcess(*program);
    }

    QProcess& start(const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(name, privateFolder(folder + u'/' + QLatin1String(name)));
        environment.insert("XDG_RUNTIME_DIR", privateFolder(QStringLiteral("runtime")));
        environment.insert("DISPLAY", QString::fromStdString(server().display()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        environment.remove("WAYLAND_DISPLAY");
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setStandardOutputFile(QProcess::nullDevice());
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tieToTestProcess(*program);
        program->start(QStringLiteral(QUIVENTRA_PROGRAM), {});
        EXPECT_TRUE(program->waitForStarted(10000));
        programs.push_back(std::move(program));
        return *programs.back();
    }

    QString privateFolder(const QString& name) const {
        const QString path = home.filePath(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Whether the program's window is shown above the other's.
    bool above(const QProcess& program, const QProcess& other) const {
        return stack.topOf(program.processId()) > stack.topOf(other.processId());
    }
    bool shows(const QProcess& program) const { return stack.topOf(program.processId()) >= 0; }

    static void expectExitsAtOnceWithSuccess(QProcess& program) {
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    QTemporaryDir home;
    PrivateBus bus;
    X11Stack stack{server().display()};
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(ProgramInstanceTest, ASecondStartOnTheFolderShowsTheRunningProgramAndGoes) {
    QProcess& running = start("one");
    ASSERT_TRUE(eventually([&] { return shows(running); }));
    // Another folder's program runs beside it, its window on top.
    QProcess& beside = start("two");
    ASSERT_TRUE(eventually([&] { return above(beside, running); }));

    QProcess& second = start("one");
    expectExitsAtOnceWithSuccess(second);
    EXPECT_TRUE(eventually([&] { return above(running, beside); })) << "the running program stayed behind";
    EXPECT_TRUE(eventually([&] { return stack.focusIsWith(running.processId()); }));
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_EQ(beside.state(), QProcess::Running);
}

TEST_F(ProgramInstanceTest, AStartAfterTheRunningProgramWasKilledRunsAndTakesTheFolderOver) {
    QProcess& killed = start("one");
    ASSERT_TRUE(eventually([&] { return shows(killed); }));
    killed.kill(); // SIGKILL: its lock file and its socket stay behind
    ASSERT_TRUE(killed.waitForFinished(10000));

    QProcess& next = start("one");
    ASSERT_TRUE(eventually([&] { return shows(next); }));
    QProcess& beside = start("two");
    ASSERT_TRUE(eventually([&] { return above(beside, next); }));
    QProcess& later = start("one");
    expectExitsAtOnceWithSuccess(later);
    EXPECT_TRUE(eventually([&] { return above(next, beside); }));
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(ProgramInstanceTest, AStartOverALockLeftUnreadableOrByAnotherMachineRuns) {
    const struct {
        const char* left;
        QByteArray contents;
    } locks[] = {
        {"empty", {}},
        {"by another machine", "4242\nquiventra\nelsewhere\n0123456789abcdef0123456789abcdef\nboot\n"},
    };
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.left);
        QFile file(privateFolder(QStringLiteral("one/XDG_DATA_HOME/Quiventra")) + "/Quiventra.lock");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lock.contents);
        file.close();
        QProcess& program = start("one");
        ASSERT_TRUE(eventually([&] { return shows(program); }));
        stopProcess(program);
    }
}

} // namespace
