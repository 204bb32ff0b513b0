// One program per data folder, within one process: a claim holds its folder until it goes, a later
// claim on the folder asks the holder to show itself and is refused, and another folder is claimed
// beside it. (tests/program starts the real program for the same against a killed holder too.)
#include "App/desktop/ProgramInstance.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace quiventra;

namespace {

// A claim as a later start makes it, on a worker: it waits for the holder, whose requests this
// thread's event loop answers.
QFuture<bool> claimElsewhere(const QString& folder) {
    return QtConcurrent::run([folder] { return ProgramInstance::claim(folder) != nullptr; });
}

TEST(ProgramInstanceTest, TheHolderOfAFolderIsAskedToShowItselfByALaterClaim) {
    QTemporaryDir home;
    const QString folder = home.filePath("one/Quiventra");
    std::unique_ptr<ProgramInstance> holder = ProgramInstance::claim(folder);
    ASSERT_TRUE(holder);
    int shows = 0;
    QObject::connect(holder.get(), &ProgramInstance::showRequested, [&] { ++shows; });

    QFuture<bool> later = claimElsewhere(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.isFinished(); }, 10000));
    EXPECT_FALSE(later.result());
    EXPECT_EQ(shows, 1);

    std::unique_ptr<ProgramInstance> beside = ProgramInstance::claim(home.filePath("two/Quiventra"));
    EXPECT_TRUE(beside);

    holder.reset();
    EXPECT_TRUE(ProgramInstance::claim(folder)) << "a folder is free again once its holder went";
}

TEST(ProgramInstanceTest, TheServerNameIsTheUsersAndTheFoldersOwn) {
    QTemporaryDir home;
    const QString one = home.filePath("one");
    const QString two = home.filePath("two");
    QDir().mkpath(one);
    QDir().mkpath(two);
    QFile::link(one, home.filePath("link"));
    EXPECT_EQ(ProgramInstance::serverName(one), ProgramInstance::serverName(one + "/"));
    EXPECT_EQ(ProgramInstance::serverName(one), ProgramInstance::serverName(home.filePath("link")));
    EXPECT_NE(ProgramInstance::serverName(one), ProgramInstance::serverName(two));
    EXPECT_TRUE(QFileInfo(ProgramInstance::serverName(one))
                    .fileName()
                    .startsWith(QStringLiteral("quiventra-%1-").arg(getuid())));
}

} // namespace
