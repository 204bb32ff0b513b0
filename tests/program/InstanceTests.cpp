// One program per data folder, with the real program on a private X server: a second start on a
// folder shows the running program's window and goes with status 0, a start after the running one
// was killed runs, as does one over a lock file left unreadable or by another machine, programs
// on two folders run side by side, and a start over a data folder others may change refuses it.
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

#include <sys/stat.h>
#include <unistd.h>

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
        return start(environmentOf(folder), QProcess::ForwardedErrorChannel);
    }

    QProcess& start(const QProcessEnvironment& environment, QProcess::ProcessChannelMode errors) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setStandardOutputFile(QProcess::nullDevice());
        program->setProcessChannelMode(errors);
        tieToTestProcess(*program);
        program->start(QStringLiteral(QUIVENTRA_PROGRAM), {});
        EXPECT_TRUE(program->waitForStarted(10000));
        programs.push_back(std::move(program));
        return *programs.back();
    }

    QProcessEnvironment environmentOf(const QString& folder) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(name, privateFolder(folder + u'/' + QLatin1String(name)));
        environment.insert("XDG_RUNTIME_DIR", privateFolder(QStringLiteral("runtime")));
        environment.insert("DISPLAY", QString::fromStdString(server().display()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        environment.remove("WAYLAND_DISPLAY");
        return environment;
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

// Without a home the data folder is "Quiventra" in the temporary directory, where any user may make
// it first: a start over one that another user made, or that everyone may write to, says so with the
// folder's path in a window and on stderr, writes nothing into it, and exits with 1 once the window
// is closed.
TEST_F(ProgramInstanceTest, AStartOverADataFolderNotTheUsersAloneSaysSoAndExits) {
    constexpr uid_t otherUser = 65534;
    const QString temporary = privateFolder(QStringLiteral("tmp"));
    const QString data = temporary + QStringLiteral("/Quiventra");
    // A user without a home cannot make the data directory below "/" that Qt then names; root, who
    // runs the tests here, could, so it is made impossible for it too.
    QFile plainFile(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const struct {
        const char* made;
        mode_t mode;
        bool byAnotherUser;
    } cases[] = {{"by another user", 0700, true}, {"open to everyone", 0777, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        if (c.byAnotherUser && geteuid() != 0)
            continue; // only root makes a folder another user's
        QDir(data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_EQ(::chmod(QFile::encodeName(data), c.mode), 0);
        if (c.byAnotherUser)
            ASSERT_EQ(::chown(QFile::encodeName(data), otherUser, otherUser), 0);
        QProcessEnvironment environment = environmentOf(QStringLiteral("one"));
        environment.remove("HOME");
        environment.insert("XDG_DATA_HOME", plainFile.fileName() + QStringLiteral("/data"));
        environment.insert("TMPDIR", temporary);
        QProcess& program = start(environment, QProcess::SeparateChannels);
        ASSERT_TRUE(eventually([&] { return shows(program); })) << "the refusal's window";
        stack.closeWindowsOf(program.processId());
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("Quiventra cannot use its data folder: %1 ").arg(data)))
            << said.toStdString();
        EXPECT_TRUE(
            QDir(data).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    }
}

} // namespace
