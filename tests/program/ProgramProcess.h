#pragma once

// What the mains of the program tests share: a home of the test's own for the program's settings,
// cache and runtime files, and one QApplication named as the program's, around the tests.

#include "QuiventraKit/engine/BackgroundWorkScope.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quiventra::test {

// Points the program's XDG folders into `home`, each made private (0700).
inline void useProgramHome(const QTemporaryDir& home) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, dir.toLocal8Bit());
    }
}

// Runs the tests inside the program's QApplication.
inline int runInApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    const BackgroundWorkScope backgroundWork;
    QApplication::setOrganizationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationName(QStringLiteral("Quiventra"));
    return RUN_ALL_TESTS();
}

// The main() of a test of the program in this process: GoogleTest, a home of the test's own for
// the program (the programs it starts inherit its XDG folders), the offscreen platform and one
// QApplication.
inline int runOffscreenTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const QTemporaryDir home;
    useProgramHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runInApplication(argc, argv);
}

} // namespace quiventra::test
