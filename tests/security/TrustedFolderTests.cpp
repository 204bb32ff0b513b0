// A folder trusted along its whole path: what each step may be (its owner, who may write to it, a
// sticky folder, links followed one at a time), what is made when missing, what cannot be reached,
// and that what was judged stays what is used when the names change afterwards. Another user's
// steps are made here by root, as the tests run, and what another user finds is judged in a child
// process of that user's; elsewhere those cases are left out.
#include "QuiventraKit/platform/TrustedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quiventra;
using Access = TrustedFolder::Access;
using Cause = TrustedFolder::Refusal::Cause;

namespace {

constexpr uid_t otherUser = 65534;

const char* causeName(Cause cause) {
    switch (cause) {
    case Cause::ownedByAnother:
        return "ownedByAnother";
    case Cause::linkOfAnother:
        return "linkOfAnother";
    case Cause::writableByGroup:
        return "writableByGroup";
    case Cause::writableByEveryone:
        return "writableByEveryone";
    case Cause::openToOthers:
        return "openToOthers";
    }
    return "";
}

// What an open came to, in words: "opened", the refusal's cause and step, or the error.
std::string outcomeOf(const TrustedFolder::Opened& opened) {
    if (std::holds_alternative<TrustedFolder>(opened))
        return "opened";
    if (const auto* refused = std::get_if<TrustedFolder::Refusal>(&opened))
        return std::string(causeName(refused->cause)) + " " + refused->step.toStdString();
    return std::string("unreachable ") + std::strerror(std::get<TrustedFolder::Unreachable>(opened).error);
}

// What opening `folder` comes to for `user`, judged in a child process that runs as that user.
std::string outcomeAs(uid_t user, const QString& folder) {
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(1);
        const std::string outcome = outcomeOf(TrustedFolder::open(folder, Access::othersMayRead));
        ::_exit(::write(ends[1], outcome.data(), outcome.size()) == ssize_t(outcome.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string outcome;
    char buffer[256];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, std::size_t(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? outcome : "the child failed";
}

mode_t modeOf(const QString& path) {
    struct stat found {};
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 ? found.st_mode & 07777 : 0;
}

class TrustedFolderTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return root.filePath(name); }
    bool folder(const QString& name, mode_t mode, uid_t owner = ::getuid()) const {
        const QByteArray path = QFile::encodeName(at(name));
        return QDir().mkpath(at(name)) && ::chmod(path, mode) == 0 && ::chown(path, owner, owner) == 0;
    }
    bool link(const QString& target, const QString& name, uid_t owner = ::getuid()) const {
        return QFile::link(target, at(name)) &&
               ::lchown(QFile::encodeName(at(name)).constData(), owner, owner) == 0;
    }

    QTemporaryDir root;
};

TEST_F(TrustedFolderTest, EachStepOnThePathIsJudged) {
    const bool asRoot = ::geteuid() == 0;
    const struct {
        const char* path;
        std::function<bool()> make;
        std::string outcome; // with "@" for the fixture's folder
        bool needsRoot = false;
    } cases[] = {
        {"the user's, readable by others", [&] { return folder("a/data", 0755); }, "opened"},
        {"below a folder readable by others", [&] { return folder("a", 0755) && folder("a/data", 0700); },
         "opened"},
        {"another user's", [&] { return folder("a/data", 0700, otherUser); }, "ownedByAnother @/a/data",
         true},
        {"below another user's", [&] { return folder("a/data", 0700) && folder("a", 0755, otherUser); },
         "ownedByAnother @/a", true},
        {"below a folder everyone may write to", [&] { return folder("a/data", 0700) && folder("a", 0777); },
         "writableByEveryone @/a"},
        {"below a folder its group may write to", [&] { return folder("a/data", 0700) && folder("a", 0770); },
         "writableByGroup @/a"},
        {"everyone may write to it", [&] { return folder("a/data", 0777); }, "writableByEveryone @/a/data"},
        {"sticky with it", [&] { return folder("a/data", 0700) && folder("a", 01777); }, "opened"},
        {"sticky, someone else's in it",
         [&] { return folder("a/data", 0700, otherUser) && folder("a", 01777); }, "ownedByAnother @/a/data",
         true},
        {"a link of the user's",
         [&] { return folder("own", 0700) && folder("a", 0755) && link("../own", "a/data"); }, "opened"},
        {"a link of another user's",
         [&] { return folder("own", 0700) && folder("a", 0755) && link(at("own"), "a/data", otherUser); },
         "linkOfAnother @/a/data", true},
        {"a chain through another user's link",
         [&] {
             return folder("own", 0700) && folder("a", 0755) && folder("b", 0755) &&
                    link(at("own"), "b/hop", otherUser) && link(at("b/hop"), "a/data");
         },
         "linkOfAnother @/b/hop", true},
        {"a chain into another user's folder",
         [&] {
             return folder("theirs/own", 0700) && folder("theirs", 0755, otherUser) && folder("a", 0755) &&
                    link(at("theirs/own"), "a/data");
         },
         "ownedByAnother @/theirs", true},
        {"a link that loops", [&] { return folder("a", 0755) && link("data", "a/data"); },
         "unreachable Too many levels of symbolic links"},
        {"a file on the way",
         [&] {
             QFile file(at("a"));
             return file.open(QIODevice::WriteOnly);
         },
         "unreachable Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.needsRoot && !asRoot)
            continue;
        for (const char* name : {"a", "b", "own", "theirs"}) {
            QFile::remove(at(name));
            QDir(at(name)).removeRecursively();
        }
        ASSERT_TRUE(c.make());
        std::string expected = c.outcome;
        if (const auto mark = expected.find('@'); mark != std::string::npos)
            expected.replace(mark, 1, root.path().toStdString());
        EXPECT_EQ(outcomeOf(TrustedFolder::open(at("a/data"), Access::othersMayRead)), expected);
    }
}

TEST_F(TrustedFolderTest, MissingFoldersAreMadePrivateAndAPrivateFolderIsExactlyTheUsers) {
    const TrustedFolder::Opened made = TrustedFolder::open(at("new/data"), Access::userAlone);
    ASSERT_EQ(outcomeOf(made), "opened");
    EXPECT_EQ(modeOf(at("new")), 0700u);
    EXPECT_EQ(modeOf(at("new/data")), 0700u);
    EXPECT_EQ(std::get<TrustedFolder>(made).name(), at("new/data"));

    ASSERT_TRUE(folder("new/data", 0750));
    EXPECT_EQ(outcomeOf(TrustedFolder::open(at("new/data"), Access::userAlone)),
              "openToOthers " + at("new/data").toStdString());
    EXPECT_EQ(outcomeOf(TrustedFolder::open(at("new/data"), Access::othersMayRead)), "opened");
    ASSERT_TRUE(folder("open", 0777));
    EXPECT_EQ(outcomeOf(TrustedFolder::open(at("open/data"), Access::othersMayRead)),
              "writableByEveryone " + at("open").toStdString());
    EXPECT_FALSE(QFileInfo::exists(at("open/data"))) << "nothing is made where others could take it";
    EXPECT_EQ(outcomeOf(TrustedFolder::open(QStringLiteral("relative/data"), Access::othersMayRead)),
              "unreachable Invalid argument");
}

// In the sticky temporary folder only root and an entry's owner may rename or remove the entry: for
// an ordinary user a data folder below a folder of root's there is as safe as one below the user's
// own, and one below a third user's is not. (Root is every folder's trusted owner, so the user here
// is another.)
TEST(StickyTemporaryFolder, AStepOfRootsOrTheUsersIsTrustedAndAnotherUsersIsNot) {
    struct stat temporary {};
    if (::geteuid() != 0 || ::stat(P_tmpdir, &temporary) != 0 || (temporary.st_mode & 01777) != 01777)
        GTEST_SKIP() << "needs root, to act as another user, and a sticky " P_tmpdir " everyone may write to";
    constexpr uid_t thirdUser = 4242;
    const struct {
        const char* step;
        uid_t owner;
        std::string outcome; // with "@" for the step
    } cases[] = {
        {"root's", 0, "opened"},
        {"the user's", otherUser, "opened"},
        {"a third user's", thirdUser, "ownedByAnother @"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        QTemporaryDir step(QStringLiteral(P_tmpdir "/quiventra-test-XXXXXX"));
        const QString data = step.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkdir(data));
        const QByteArray stepName = QFile::encodeName(step.path());
        ASSERT_EQ(::chmod(stepName, 0755), 0);
        ASSERT_EQ(::chown(stepName, c.owner, c.owner), 0);
        ASSERT_EQ(::chown(QFile::encodeName(data), otherUser, otherUser), 0);
        std::string expected = c.outcome;
        if (const auto mark = expected.find('@'); mark != std::string::npos)
            expected.replace(mark, 1, step.path().toStdString());
        EXPECT_EQ(outcomeAs(otherUser, data), expected);
    }
}

// The names on the way change after the open: what goes through path() still reaches the folder
// that was judged, and the address stays short however long the name.
TEST_F(TrustedFolderTest, WhatIsWrittenGoesIntoTheFolderJudged) {
    const QString deep = at(QString(120, u'd') + QStringLiteral("/data"));
    TrustedFolder::Opened opened = TrustedFolder::open(deep, Access::othersMayRead);
    ASSERT_EQ(outcomeOf(opened), "opened");
    const TrustedFolder held = std::move(std::get<TrustedFolder>(opened));
    EXPECT_LT(held.path().size(), 24);

    ASSERT_TRUE(QDir().rename(deep, at("judged")));
    ASSERT_TRUE(QDir().mkpath(deep)); // another folder where it was
    QFile file(QDir(held.path()).filePath(QStringLiteral("written")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(QFile::exists(at("judged/written")));
    EXPECT_TRUE(QDir(deep).isEmpty());
}

} // namespace
