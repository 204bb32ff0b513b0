// One program per data folder, with the real program on a private X server: a second start on a
// folder shows the running program's window and goes with status 0, a start after the running one
// was killed runs, as does one over a lock file left unreadable or by another machine, programs
// on two folders run side by side, a start over a data folder another user could change refuses it,
// a start without HOME runs in the home the user database names, and one whose data directory cannot
// be made says so and runs in a temporary folder.
#include "tests/program/X11Stack.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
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

    // The program, or where a command is given, that command with the program as its last argument.
    QProcess& start(const QProcessEnvironment& environment, QProcess::ProcessChannelMode errors,
                    QStringList command = {}) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setStandardOutputFile(QProcess::nullDevice());
        program->setProcessChannelMode(errors);
        tieToTestProcess(*program);
        command.append(QStringLiteral(QUIVENTRA_PROGRAM));
        program->start(command.takeFirst(), command);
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

// A start over a data folder another user could change says so with the folder's path and its
// cause in its alert and on stderr, makes and writes nothing there, and exits with 1 once the alert
// is closed: an XDG_DATA_HOME of another user, one everyone may write to, one missing below a folder
// everyone may write to, and one reached through another user's link. Another user's are made here
// by root, as the tests run.
TEST_F(ProgramInstanceTest, AStartOverADataFolderAnotherUserCouldChangeSaysSoAndExits) {
    constexpr uid_t otherUser = 65534;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    const QString linked = home.filePath(QStringLiteral("linked"));
    const QString open = home.filePath(QStringLiteral("open"));
    const auto give = [](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0;
    };
    const struct {
        const char* made;
        QString given; // as XDG_DATA_HOME
        std::function<bool()> make;
        QString cause;
        QString left; // the folder left as it was, empty
        bool byAnotherUser = false;
    } cases[] = {
        {"by another user", dataHome, [&] { return give(dataHome); },
         QStringLiteral("A folder on the way to it (%1) belongs to another user's account (nobody)")
             .arg(dataHome),
         dataHome, true},
        {"open to everyone", dataHome, [&] { return ::chmod(QFile::encodeName(dataHome), 0777) == 0; },
         QStringLiteral("Every user may write to a folder on the way to it (%1),").arg(dataHome), dataHome},
        {"missing below a folder open to everyone", open + QStringLiteral("/x/y"),
         [&] { return QDir().mkpath(open) && ::chmod(QFile::encodeName(open), 0777) == 0; },
         QStringLiteral("Every user may write to a folder on the way to it (%1),").arg(open), open},
        {"through another user's link", linked + QStringLiteral("/hop"),
         [&] {
             return QDir().mkpath(linked) &&
                    QFile::link(home.filePath(QStringLiteral("link")), linked + "/hop") &&
                    QFile::link(dataHome, home.filePath(QStringLiteral("link"))) &&
                    give(home.filePath(QStringLiteral("link")));
         },
         QStringLiteral("A link on the way to it (%1) belongs to another user's account (nobody)")
             .arg(home.filePath(QStringLiteral("link"))),
         dataHome, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        if (c.byAnotherUser && geteuid() != 0)
            continue; // only root makes a folder another user's
        for (const QString& made : {dataHome, linked, open, home.filePath(QStringLiteral("link"))}) {
            QFile::remove(made);
            QDir(made).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(dataHome));
        ASSERT_TRUE(c.make());
        QProcessEnvironment environment = environmentOf(QStringLiteral("one"));
        environment.insert("XDG_DATA_HOME", c.given);
        QProcess& program = start(environment, QProcess::SeparateChannels);
        ASSERT_TRUE(eventually([&] { return shows(program); })) << "the refusal's alert";
        stack.closeWindowsOf(program.processId());
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        const QString dataFolder = c.given + QStringLiteral("/Quiventra");
        EXPECT_TRUE(
            said.contains(QStringLiteral("Quiventra cannot use its data folder %1: ").arg(dataFolder)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(c.cause)) << said.toStdString();
        EXPECT_TRUE(
            QDir(c.left).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    }
}

// Where the data directory, or the program's folder in it, cannot be made, the start says that it
// keeps its data in a temporary folder of the user's, and why, before the program runs there.
TEST_F(ProgramInstanceTest, AStartInATemporaryFolderSaysSoAndRunsThere) {
    QFile blocker(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dataHome = privateFolder(QStringLiteral("data"));
    QFile inTheWay(dataHome + QStringLiteral("/Quiventra"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString cases[] = {
        blocker.fileName() + QStringLiteral("/data"), // below a plain file
        dataHome,                                     // a plain file in the place of the program's folder
    };
    for (const QString& given : cases) {
        const QString temporary = privateFolder(QStringLiteral("tmp-%1").arg(&given - cases));
        const QString folder = QDir(temporary).filePath(QStringLiteral("Quiventra-%1").arg(getuid()));
        QProcessEnvironment environment = environmentOf(QStringLiteral("one"));
        environment.insert("XDG_DATA_HOME", given);
        environment.insert("TMPDIR", temporary);
        QProcess& program = start(environment, QProcess::SeparateChannels);
        ASSERT_TRUE(eventually([&] { return shows(program); })) << "the alert";
        const quint32 alert = stack.topWindowOf(program.processId());
        stack.closeWindowsOf(program.processId());
        ASSERT_TRUE(eventually([&] {
            const quint32 shown = stack.topWindowOf(program.processId());
            return shown != 0 && shown != alert;
        })) << "the main window";
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Quiventra.lock")));
        EXPECT_EQ(program.state(), QProcess::Running);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(said.startsWith(QStringLiteral("Quiventra keeps its data in a temporary folder: Its data "
                                                   "folder %1/Quiventra cannot be made or opened (Not a "
                                                   "directory)")
                                        .arg(given)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("in a temporary folder (%1)").arg(folder)))
            << said.toStdString();
        stopProcess(program);
    }
}

// Without HOME (nor XDG_DATA_HOME) the home is the user database's, as other desktop programs
// find it: the program runs there, its lock in ".local/share/Quiventra". The user database is a
// copy of this machine's whose entry for the test's user names a home of the test's, seen by the
// program alone (bound over /etc/passwd in a mount namespace of its own, which needs root).
TEST_F(ProgramInstanceTest, WithoutAHomeVariableTheProgramRunsInTheHomeOfTheUserDatabase) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a user database of the test's own (a mount namespace) needs root";
    const QString userHome = privateFolder(QStringLiteral("database-home"));
    QFile system(QStringLiteral("/etc/passwd"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    QByteArrayList entries = system.readAll().split('\n');
    for (QByteArray& entry : entries) {
        QByteArrayList fields = entry.split(':');
        if (fields.size() == 7 && fields[2] == QByteArray::number(getuid())) {
            fields[5] = QFile::encodeName(userHome);
            entry = fields.join(':');
        }
    }
    QFile database(home.filePath(QStringLiteral("passwd")));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.write(entries.join('\n'));
    database.close();

    QProcessEnvironment environment = environmentOf(QStringLiteral("one"));
    environment.remove("HOME");
    environment.remove("XDG_DATA_HOME");
    QProcess& program =
        start(environment, QProcess::ForwardedErrorChannel,
              {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
               QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral(R"(mount --bind "$0" /etc/passwd && exec "$1")"), database.fileName()});
    ASSERT_TRUE(eventually([&] { return shows(program); }));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(userHome).filePath(QStringLiteral(".local/share/Quiventra/Quiventra.lock"))));
}

} // namespace
