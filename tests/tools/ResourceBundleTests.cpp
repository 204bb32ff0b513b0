#include "QuiventraKit/platform/ResourceBundle.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quiventra;

TEST(ResourceBundle, IsFoundFromTheExecutableInTheBuildTree) {
    EXPECT_EQ(ResourceBundle::directory(),
              QDir::cleanPath(QStringLiteral(QUIVENTRA_BINARY_DIR "/share/quiventra")));
    ASSERT_TRUE(ResourceBundle::path(u"eff_large_wordlist", u"txt"));
    ASSERT_TRUE(ResourceBundle::path(u"public_suffix_list", u"dat"));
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
    ASSERT_TRUE(QDir(start).mkpath(QStringLiteral("share/quiventra")));
    EXPECT_EQ(ResourceBundle::locate(start), QDir::cleanPath(start + QStringLiteral("/share/quiventra")));
}
