/*
 * Checks how the resource folder is found and what the tools that read from it do when it is
 * absent. The first two tests look it up from the running executable and from a temporary
 * directory tree. The last one needs an executable with no such folder above it, so it copies
 * itself to a temporary directory and starts the copy as a child process. An environment variable
 * sends the child into the branch with the real checks, and its exit code carries the result back.
 */
#include "QuiventraKit/platform/ResourceBundle.h"
#include "QuiventraKit/tools/GeneratorError.h"
#include "QuiventraKit/tools/PasswordGenerator.h"
#include "QuiventraKit/tools/PublicSuffixList.h"
#include "QuiventraKit/tools/URLMatching.h"
#include "QuiventraKit/tools/Wordlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quiventra;

TEST(ResourceBundle, IsFoundFromTheExecutableInTheBuildTree) {
    EXPECT_EQ(ResourceBundle::directory(),
              QDir::cleanPath(QStringLiteral(QUIVENTRA_BINARY_DIR "/share/quiventra")));
    ASSERT_TRUE(ResourceBundle::path(u"eff_large_wordlist", u"txt"));
    ASSERT_TRUE(ResourceBundle::path(u"public_suffix_list", u"dat"));
    // The extension is part of the lookup: the same name is found as dat just above, but not as
    // txt.
    EXPECT_EQ(ResourceBundle::path(u"public_suffix_list", u"txt"), std::nullopt);
    EXPECT_EQ(ResourceBundle::path(u"missing", u"txt"), std::nullopt);
}

TEST(ResourceBundle, LocateSearchesUpwardAndGivesNothingWithoutTheFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin/tools")));
    const QString start = root.filePath(QStringLiteral("bin/tools"));
    // The temporary directory lies outside any tree holding the folder.
    EXPECT_EQ(ResourceBundle::locate(start), QString());
    EXPECT_EQ(ResourceBundle::locate(QString()), QString());

    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("share/quiventra")));
    EXPECT_EQ(ResourceBundle::locate(start),
              QDir::cleanPath(root.filePath(QStringLiteral("share/quiventra"))));
    // With a second folder in the start directory itself, the nearest one wins over the one two
    // levels up.
    ASSERT_TRUE(QDir(start).mkpath(QStringLiteral("share/quiventra")));
    EXPECT_EQ(ResourceBundle::locate(start), QDir::cleanPath(start + QStringLiteral("/share/quiventra")));
}

// Run from a copy of this executable outside the build tree, where no resource folder exists: the
// tools answer with their own errors instead of stopping the process.
TEST(ResourceBundle, AMissingFolderMeansMissingResources) {
    if (qEnvironmentVariableIsSet("QUIVENTRA_EXPECT_NO_RESOURCES")) {
        EXPECT_EQ(ResourceBundle::directory(), QString());
        EXPECT_EQ(ResourceBundle::path(u"eff_large_wordlist", u"txt"), std::nullopt);
        EXPECT_TRUE(Wordlist::effLarge().isEmpty());
        EXPECT_THROW(PasswordGenerator::generatePassphrase({5, QStringLiteral("-"), false, false}),
                     GeneratorError);
        EXPECT_EQ(PublicSuffixList::ruleCount(), 0);
        EXPECT_EQ(PublicSuffixList::registrableDomain(u"www.example.com"), std::nullopt);
        EXPECT_TRUE(URLMatching::matches(u"https://www.example.com", u"https://www.example.com/x"));
        // Both hosts lie under example.com, but without suffix rules that cannot be established,
        // so only the equal hosts above match.
        EXPECT_FALSE(URLMatching::matches(u"https://login.example.com", u"https://www.example.com"));
        return;
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("test_tools"));
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), copy));
    // If a folder could be reached from here, the child would find it too and its checks would
    // fail.
    ASSERT_EQ(ResourceBundle::locate(dir.path()), QString());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUIVENTRA_EXPECT_NO_RESOURCES"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has to follow this test's name, or the child would not run these checks.
    process.start(copy,
                  {QStringLiteral("--gtest_filter=ResourceBundle.AMissingFolderMeansMissingResources")});
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}
