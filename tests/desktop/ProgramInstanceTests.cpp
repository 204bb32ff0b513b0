// One program per data folder, within one process: a claim holds its folder until it goes, a later
// claim on the folder asks the holder to show itself and is refused, and another folder is claimed
// beside it; a lock is taken over unless a live program of this user holds the folder, which the
// lock's holder is told to be by what /proc shows of a process that is not dumpable; a live holder
// that does not answer is reported, as is what cannot be a lock file; the socket lives in a private
// folder of the user, and a socket that cannot listen is reported while the program runs alone.
// (tests/program starts the real program for the same against a killed holder and a lock left empty.)
#include "App/desktop/LockFileHolder.h"
#include "App/desktop/ProgramInstance.h"
#include "App/desktop/UserRuntimeFolder.h"
#include "tests/support/ReachableTemporaryDir.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/StderrCapture.h"

#include <QApplication>
#include <QLocalServer>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <optional>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra {
void PrintTo(ProgramInstance::Claim::Outcome outcome, std::ostream* out) {
    using Outcome = ProgramInstance::Claim::Outcome;
    *out << (outcome == Outcome::runs           ? "runs"
             : outcome == Outcome::shown        ? "shown"
             : outcome == Outcome::noAnswer     ? "noAnswer"
             : outcome == Outcome::notALockFile ? "notALockFile"
                                                : "notOwnFolder");
}
} // namespace quiventra

using namespace quiventra;
using quiventra::test::ReachableTemporaryDir;
using quiventra::test::ScopedVariable;
using quiventra::test::StderrCapture;
using Outcome = ProgramInstance::Claim::Outcome;

namespace {

// Long enough for a holder on this thread's event loop to answer; a start that finds no answer
// gives up after it.
constexpr std::chrono::milliseconds briefReach{300};

QString privateFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void write(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lock file's lines as QLockFile writes them.
QByteArray lockFile(qint64 pid, const QString& program, const QString& host, const QByteArray& machine,
                    const QByteArray& boot) {
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machine + '\n' +
           boot + '\n';
}
// One naming this process: its id, its program, this machine and boot.
QByteArray thisProcessLockFile() {
    return lockFile(QCoreApplication::applicationPid(),
                    QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                    QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
}

// This process not dumpable while it lives, as the program makes itself: /proc then shows it to
// other processes of the user as it shows a running program.
class NotDumpable {
public:
    NotDumpable() { prctl(PR_SET_DUMPABLE, 0); }
    ~NotDumpable() { prctl(PR_SET_DUMPABLE, 1); }
};

// A process of this user that runs until the test ends: `sleep`, under its own name.
class Sleeper {
public:
    Sleeper() {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        m_process.waitForStarted();
    }
    ~Sleeper() {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 pid() const { return m_process.processId(); }
    bool runs() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// A lock naming the process under that program, on this machine and boot.
QByteArray lockHere(qint64 pid, const QString& program) {
    return lockFile(pid, program, QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                    QSysInfo::bootUniqueId());
}

// A process id that no process has any more.
qint64 endedProcess() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// A claim as a later start makes it, on a worker: it waits for the holder, whose requests this
// thread's event loop answers.
Outcome claimElsewhere(const QString& folder,
                       std::chrono::milliseconds reach = ProgramInstance::reachTimeout) {
    QFuture<Outcome> later =
        QtConcurrent::run([folder, reach] { return ProgramInstance::claim(folder, reach).outcome; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.isFinished(); }, 10000));
    return later.result();
}

class ProgramInstanceTest : public ::testing::Test {
protected:
    QString lockPath() const { return QDir(folder).filePath(QStringLiteral("Quiventra.lock")); }

    QTemporaryDir home;
    const QString folder = privateFolder(home.filePath("one/Quiventra"));
    ScopedVariable runtime{"XDG_RUNTIME_DIR", privateFolder(home.filePath("runtime"))};
};

TEST_F(ProgramInstanceTest, TheHolderOfAFolderIsAskedToShowItselfByALaterClaim) {
    std::unique_ptr<ProgramInstance> holder = ProgramInstance::claim(folder).instance;
    ASSERT_TRUE(holder);
    int shows = 0;
    QObject::connect(holder.get(), &ProgramInstance::showRequested, [&] { ++shows; });

    EXPECT_EQ(claimElsewhere(folder), Outcome::shown);
    EXPECT_EQ(shows, 1);

    EXPECT_TRUE(ProgramInstance::claim(home.filePath("two/Quiventra")).instance);

    holder.reset();
    EXPECT_TRUE(ProgramInstance::claim(folder).instance) << "a folder is free again once its holder went";
}

TEST_F(ProgramInstanceTest, ALockWhoseHolderIsNotShownToBeALiveProgramHereIsTakenOver) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qint64 self = QCoreApplication::applicationPid();
    const struct {
        const char* left;
        QByteArray contents;
    } cases[] = {
        {"empty, as a crash between its making and its writing leaves it", {}},
        {"garbled", QByteArray("\x01\xff not a lock\n\n", 15)},
        {"cut short", QByteArray::number(self) + '\n' + program.toUtf8() + '\n'},
        {"by another machine", lockFile(self, program, QStringLiteral("elsewhere"),
                                        "0123456789abcdef0123456789abcdef", QSysInfo::bootUniqueId())},
        {"before this boot", lockFile(self, program, QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                                      "00000000-0000-0000-0000-000000000000")},
        {"by a process now running another program",
         lockFile(self, QStringLiteral("quiventra"), QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                  QSysInfo::bootUniqueId())},
    };
    for (const auto& lock : cases) {
        SCOPED_TRACE(lock.left);
        write(lockPath(), lock.contents);
        ProgramInstance::Claim claim = ProgramInstance::claim(folder, briefReach);
        EXPECT_EQ(claim.outcome, Outcome::runs);
        ASSERT_TRUE(claim.instance);
        EXPECT_EQ(read(lockPath()), thisProcessLockFile()) << "the lock is this start's now";
        EXPECT_EQ(claimElsewhere(folder), Outcome::shown) << "the new holder answers";
    }
}

// What /proc shows of any process decides, for one that is not dumpable as for any other: its real
// user and its command name, which must be this program's, as the lock must name this program.
TEST_F(ProgramInstanceTest, TheLocksHolderIsToldByWhatProcShowsOfIt) {
    const NotDumpable asTheProgramRuns;
    const Sleeper sleeper;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const struct {
        const char* lock;
        QByteArray contents;
        bool live;
    } cases[] = {
        {"naming this program, live", thisProcessLockFile(), true},
        {"naming a live process of this user under its own name", lockHere(sleeper.pid(), "sleep"), false},
        {"naming a live process of this user under this program's name", lockHere(sleeper.pid(), program),
         false},
        {"naming this process under another program's name",
         lockHere(QCoreApplication::applicationPid(), "sleep"), false},
        {"naming a process that ended", lockHere(endedProcess(), program), false},
    };
    for (const auto& lock : cases) {
        SCOPED_TRACE(lock.lock);
        write(lockPath(), lock.contents);
        EXPECT_EQ(LockFileHolder::namesLiveProgramOfThisUser(LockFileHolder::read(lockPath())), lock.live);
    }
}

// As one program of an ordinary user sees another one: the probe's two sides run as a user without
// privileges (nobody, where the tests run as root, who would read any process's executable), and the
// holder is not dumpable, as the program is.
TEST(LockFileHolderOfAnotherProcess, ALiveProgramThatIsNotDumpableIsToldLive) {
    constexpr uid_t unprivileged = 65534;
    const auto asUnprivileged = [](QProcess& process) {
        process.setChildProcessModifier([] {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(unprivileged) != 0 || setuid(unprivileged) != 0))
                _exit(127);
        });
    };
    const ReachableTemporaryDir folder;
    // A copy the unprivileged user can run, wherever the build tree lies.
    const QString probe = folder.filePath(QStringLiteral("lock_holder_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIVENTRA_LOCK_HOLDER_PROBE), probe));
    if (geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()), unprivileged, unprivileged), 0);
    const QString lock = folder.filePath(QStringLiteral("Quiventra.lock"));
    const auto judged = [&] {
        QProcess judge;
        asUnprivileged(judge);
        judge.start(probe, {QStringLiteral("judge"), lock});
        EXPECT_TRUE(judge.waitForFinished(30000));
        return judge.readAllStandardOutput().trimmed();
    };
    QProcess holder;
    asUnprivileged(holder);
    holder.start(probe, {QStringLiteral("hold"), lock});
    ASSERT_TRUE(holder.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 30000));
    ASSERT_EQ(holder.readLine(), "held\n");
    EXPECT_EQ(judged(), "live");
    holder.kill(); // its lock file stays behind
    holder.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(lock));
    EXPECT_EQ(judged(), "not live");
}

// Only a live program of this user that holds this folder keeps its lock; what cannot be a lock file
// is said and left alone, and so is any process a lock names.
TEST_F(ProgramInstanceTest, ALockIsTakenOverUnlessALiveProgramOfThisUserHoldsTheFolder) {
    const NotDumpable asTheProgramRuns;
    const Sleeper sleeper;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::unique_ptr<ProgramInstance> otherFolder =
        ProgramInstance::claim(home.filePath("two/Quiventra")).instance;
    const QString otherLock = home.filePath("two/Quiventra/Quiventra.lock");
    const QByteArray otherLockContents = read(otherLock);
    std::unique_ptr<ProgramInstance> holder;
    const struct {
        const char* at;
        std::function<void()> make;
        Outcome outcome;
    } cases[] = {
        {"a directory", [&] { QDir().mkpath(lockPath() + "/inside"); }, Outcome::notALockFile},
        {"a dangling symbolic link", [&] { QFile::link(home.filePath("gone"), lockPath()); },
         Outcome::notALockFile},
        {"a lock naming a live process of this user under its own name",
         [&] { write(lockPath(), lockHere(sleeper.pid(), "sleep")); }, Outcome::runs},
        {"a lock naming another data folder's live program", [&] { write(lockPath(), otherLockContents); },
         Outcome::runs},
        {"a lock naming a process that ended", [&] { write(lockPath(), lockHere(endedProcess(), program)); },
         Outcome::runs},
        {"the lock of a live program of this user holding this folder",
         [&] { holder = ProgramInstance::claim(folder).instance; }, Outcome::shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        QFile::remove(lockPath());
        QDir(lockPath()).removeRecursively();
        c.make();
        const bool isDirectory = QFileInfo(lockPath()).isDir();
        const bool isLink = QFileInfo(lockPath()).isSymLink();
        EXPECT_EQ(claimElsewhere(folder, briefReach), c.outcome);
        if (c.outcome == Outcome::notALockFile) {
            EXPECT_EQ(QFileInfo(lockPath()).isDir(), isDirectory) << "left alone";
            EXPECT_EQ(QFileInfo(lockPath()).isSymLink(), isLink) << "left alone";
        }
    }
    EXPECT_TRUE(holder);
    EXPECT_TRUE(sleeper.runs());
    EXPECT_EQ(read(otherLock), otherLockContents) << "the other folder's lock stays its program's";
}

// A start runs on a data folder only when no other user could change it (who could rename or
// remove what is in it), judged along its whole path (tests/security has each kind of step); it
// makes a missing one private and takes its lock in it. Another user's is made here by root, as
// the tests run.
TEST_F(ProgramInstanceTest, AStartRunsOnlyOnADataFolderNoOtherUserCouldChange) {
    constexpr uid_t otherUser = 65534;
    const QString data = home.filePath("data/Quiventra");
    const QString own = privateFolder(home.filePath("own"));
    const auto madeWith = [&](const QString& folder, mode_t mode) {
        return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder), mode) == 0;
    };
    const auto linkedTo = [&](const QString& target) {
        QDir().mkpath(home.filePath("data"));
        return QFile::link(target, data);
    };
    EXPECT_EQ(ProgramInstance::claim(data, briefReach).outcome, Outcome::runs) << "a missing folder";
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0700u);

    const struct {
        const char* folder;
        std::function<bool()> make;
        const char* cause; // none where the start runs
        bool asRootOnly = false;
    } cases[] = {
        {"the user's, readable by others", [&] { return madeWith(data, 0755); }, nullptr},
        {"a link of the user's to a folder of the user's", [&] { return linkedTo(own); }, nullptr},
        {"open to everyone", [&] { return madeWith(data, 0777); }, "Every user may write to it,"},
        {"open to its group", [&] { return madeWith(data, 0770); }, "may write to it,"},
        {"below a folder open to everyone",
         [&] { return madeWith(data, 0700) && madeWith(home.filePath("data"), 0777); },
         "Every user may write to "},
        {"another user's",
         [&] { return madeWith(data, 0700) && ::chown(QFile::encodeName(data), otherUser, otherUser) == 0; },
         "It belongs to another user's account (nobody),", true},
        {"another user's link to a folder of the user's",
         [&] { return linkedTo(own) && ::lchown(QFile::encodeName(data), otherUser, otherUser) == 0; },
         "It is a link that belongs to another user's account (nobody),", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.asRootOnly && geteuid() != 0)
            continue; // only root makes a folder another user's
        QFile::remove(data);
        QDir(home.filePath("data")).removeRecursively();
        QDir(own).removeRecursively();
        privateFolder(own);
        ASSERT_TRUE(c.make());
        ProgramInstance::Claim claim = ProgramInstance::claim(data, briefReach);
        const QString lock = QDir(data).filePath(QStringLiteral("Quiventra.lock"));
        if (!c.cause) {
            EXPECT_EQ(claim.outcome, Outcome::runs);
            EXPECT_TRUE(QFileInfo::exists(lock));
            EXPECT_TRUE(QFileInfo(data).isDir());
        } else {
            EXPECT_EQ(claim.outcome, Outcome::notOwnFolder);
            const QString said = QStringLiteral("Quiventra cannot use its data folder %1: ").arg(data);
            EXPECT_TRUE(claim.refusal.line.startsWith(said)) << claim.refusal.line.toStdString();
            EXPECT_TRUE(claim.refusal.message.contains(QLatin1String(c.cause)))
                << claim.refusal.message.toStdString();
            EXPECT_FALSE(QFileInfo::exists(lock)) << "nothing is written into it";
        }
    }
}

TEST_F(ProgramInstanceTest, AStartReportsALiveHolderThatDoesNotAnswer) {
    QLockFile held(lockPath()); // this process, as a program that hangs
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(ProgramInstance::claim(folder, briefReach).outcome, Outcome::noAnswer) << "no one listens";

    QLocalServer silent;
    const std::optional<TrustedFolder> runtimeFolder = UserRuntimeFolder::open();
    ASSERT_TRUE(runtimeFolder);
    ASSERT_TRUE(silent.listen(ProgramInstance::serverName(*runtimeFolder, folder)));
    EXPECT_EQ(ProgramInstance::claim(folder, briefReach).outcome, Outcome::noAnswer)
        << "one listens, never answers";

    // The file no longer reads, yet its holder keeps it locked: a live program's lock is never taken.
    write(lockPath(), "garbled");
    EXPECT_EQ(ProgramInstance::claim(folder, briefReach).outcome, Outcome::noAnswer);
    EXPECT_TRUE(held.isLocked());
    EXPECT_TRUE(QFile::exists(lockPath()));
}

// A claim refused says what it found: the path of what cannot be a lock file, the one cause found
// on the data folder's path (StartAlertTests has how each is said).
TEST_F(ProgramInstanceTest, ARefusedClaimSaysWhatItFound) {
    QDir().mkpath(lockPath());
    EXPECT_EQ(ProgramInstance::claim(folder).refusal, StartAlert::notALockFile(lockPath()));
    const QString openFolder = home.filePath(QString(80, u'o') + QStringLiteral("/Quiventra"));
    ASSERT_TRUE(QDir().mkpath(openFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(openFolder), 0777), 0);
    EXPECT_EQ(ProgramInstance::claim(openFolder).refusal.line,
              QStringLiteral("Quiventra cannot use its data folder %1: Every user may write to it, and so "
                             "could change what Quiventra keeps there. Start Quiventra again once only you "
                             "and the system own it and may write to it.")
                  .arg(openFolder));
}

TEST_F(ProgramInstanceTest, AServerThatCannotListenIsSaidAndTheProgramRunsAlone) {
    const QString socket =
        home.filePath(QStringLiteral("runtime/") + ProgramInstance::serverFileName(folder));
    QDir().mkpath(socket); // a folder where the socket goes
    StderrCapture captured;
    std::unique_ptr<ProgramInstance> holder = ProgramInstance::claim(folder).instance;
    const QString said = captured.text();
    EXPECT_TRUE(holder);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Quiventra: cannot listen on ") + socket))
        << said.toStdString();
    EXPECT_EQ(said.count(u'\n'), 1);
    EXPECT_EQ(claimElsewhere(folder, briefReach), Outcome::noAnswer);
}

TEST_F(ProgramInstanceTest, TheServerNameIsTheUsersAndTheFoldersOwn) {
    const QString one = home.filePath("one");
    const QString two = home.filePath("two");
    QDir().mkpath(two);
    QFile::link(one, home.filePath("link"));
    EXPECT_EQ(ProgramInstance::serverFileName(one), ProgramInstance::serverFileName(one + "/"));
    EXPECT_EQ(ProgramInstance::serverFileName(one), ProgramInstance::serverFileName(home.filePath("link")));
    EXPECT_NE(ProgramInstance::serverFileName(one), ProgramInstance::serverFileName(two));
    EXPECT_TRUE(
        ProgramInstance::serverFileName(one).startsWith(QStringLiteral("quiventra-%1-").arg(getuid())));
}

// Without XDG_RUNTIME_DIR the socket goes into a folder of the user's own in the temporary
// directory, never straight into it, under a temporary directory of any length (here 100
// characters, where a socket's address has room for 107).
class WithoutRuntimeDirectory : public ProgramInstanceTest {
protected:
    QString userFolder() const {
        return QDir(temporary).filePath(QStringLiteral("quiventra-%1").arg(getuid()));
    }
    static QString ofLength(const QString& folder, qsizetype length) {
        return folder + u'/' + QString(std::max<qsizetype>(1, length - folder.size() - 1), u't');
    }

    ScopedVariable noRuntime{"XDG_RUNTIME_DIR", QString()};
    const QString temporary = privateFolder(ofLength(home.path(), 100));
    ScopedVariable tmpdir{"TMPDIR", temporary};
};

TEST_F(WithoutRuntimeDirectory, TheSocketLivesInAPrivateFolderOfTheUser) {
    ASSERT_GE(temporary.size(), 100);
    const std::optional<TrustedFolder> runtime = UserRuntimeFolder::open();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->name(), userFolder());
    struct stat made {};
    ASSERT_EQ(::lstat(QFile::encodeName(userFolder()).constData(), &made), 0);
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    EXPECT_EQ(made.st_mode & 07777, 0700u);
    EXPECT_EQ(made.st_uid, getuid());

    std::unique_ptr<ProgramInstance> holder = ProgramInstance::claim(folder).instance;
    ASSERT_TRUE(holder);
    EXPECT_TRUE(QFileInfo::exists(QDir(userFolder()).filePath(ProgramInstance::serverFileName(folder))));
    EXPECT_EQ(claimElsewhere(folder), Outcome::shown);
}

TEST_F(WithoutRuntimeDirectory, AFolderThatIsNotTheUsersAloneIsRefusedAndTheProgramRunsAlone) {
    const QString elsewhere = privateFolder(home.filePath("elsewhere"));
    const struct {
        const char* folder;
        std::function<bool()> make;
    } cases[] = {
        {"open to others",
         [&] {
             return QDir().mkpath(userFolder()) && ::chmod(QFile::encodeName(userFolder()), 0755) == 0;
         }},
        {"another user's link to a private folder",
         [&] {
             return QFile::link(elsewhere, userFolder()) &&
                    ::lchown(QFile::encodeName(userFolder()), 65534, 65534) == 0;
         }},
        {"another user's",
         [&] {
             return QDir().mkpath(userFolder()) && ::chmod(QFile::encodeName(userFolder()), 0700) == 0 &&
                    ::chown(QFile::encodeName(userFolder()), 65534, 65534) == 0;
         }},
    };
    for (const auto& made : cases) {
        SCOPED_TRACE(made.folder);
        QFile::remove(userFolder());
        QDir(userFolder()).removeRecursively();
        if (!made.make()) {
            ASSERT_NE(geteuid(), 0u) << "only root hands a folder to another user";
            continue;
        }
        StderrCapture captured;
        EXPECT_FALSE(UserRuntimeFolder::open());
        std::unique_ptr<ProgramInstance> holder = ProgramInstance::claim(folder).instance;
        EXPECT_TRUE(holder) << "the program runs alone";
        EXPECT_TRUE(captured.text().contains(QStringLiteral("is not this user's private folder")));
        EXPECT_EQ(claimElsewhere(folder, briefReach), Outcome::noAnswer);
        EXPECT_TRUE(QDir(userFolder()).isEmpty());
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

} // namespace
