#include "QuiventraKit/platform/VaultPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace quiventra;

namespace {

// Points XDG_DATA_HOME and TMPDIR somewhere for one test and restores them afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const QString& dataHome, const QString& tmp)
        : m_dataHome(qgetenv("XDG_DATA_HOME")), m_tmp(qgetenv("TMPDIR")) {
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        qputenv("TMPDIR", tmp.toUtf8());
    }
    ~ScopedEnvironment() {
        restore("XDG_DATA_HOME", m_dataHome);
        restore("TMPDIR", m_tmp);
    }

private:
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_dataHome, m_tmp;
};

} // namespace

TEST(VaultPaths, IsQuiventraUnderTheDataDirectoryWhichItCreates) {
    QTemporaryDir root;
    const QString dataHome = root.filePath(QStringLiteral("home/data"));
    ScopedEnvironment environment(dataHome, root.filePath(QStringLiteral("tmp")));

    EXPECT_EQ(VaultPaths::privateDirectory(), dataHome + QStringLiteral("/Quiventra"));
    EXPECT_EQ(VaultPaths::locate().fallback, std::nullopt);
    EXPECT_TRUE(QFileInfo(dataHome).isDir());
    for (const QString& made : {root.filePath(QStringLiteral("home")), dataHome})
        EXPECT_EQ(QFile::permissions(made) & 0x0077, 0) << made.toStdString(); // no group or other bits
    EXPECT_FALSE(QFileInfo::exists(dataHome + QStringLiteral("/Quiventra")));
    EXPECT_EQ(VaultPaths::cacheDirectory(VaultPaths::appGroup), VaultPaths::privateDirectory());
    EXPECT_EQ(VaultPaths::cacheDirectory(u"another.group"), VaultPaths::privateDirectory());
}

// Named for the user, so that no other user's program takes it first.
TEST(VaultPaths, FallsBackToAFolderOfTheUsersInTheTemporaryDirectory) {
    QTemporaryDir root;
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // A data directory that cannot be made: its parent is a plain file.
    ScopedEnvironment environment(blocker.fileName() + QStringLiteral("/data"), tmp);

    EXPECT_EQ(VaultPaths::privateDirectory(), tmp + QStringLiteral("/Quiventra-%1").arg(getuid()));
    EXPECT_EQ(VaultPaths::locate().fallback,
              (VaultPaths::Location::Fallback{blocker.fileName() + QStringLiteral("/data"), ENOTDIR}));
}

// Below a folder others may write to, nothing is made: the start refuses the folder as it finds it.
TEST(VaultPaths, MakesNoDataDirectoryWhereAnotherUserCouldChangeIt) {
    QTemporaryDir root;
    const QString open = root.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ScopedEnvironment environment(open + QStringLiteral("/x/y"), root.filePath(QStringLiteral("tmp")));

    EXPECT_EQ(VaultPaths::locate(),
              (VaultPaths::Location{open + QStringLiteral("/x/y/Quiventra"), std::nullopt}));
    EXPECT_TRUE(QDir(open).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}
