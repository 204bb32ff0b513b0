#pragma once

// What the mains of the program tests share: a home of the test's own for the program's settings,
// cache and runtime files, and one QApplication named as the program's, around the tests.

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
    QApplication::setOrganizationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationName(QStringLiteral("Quiventra"));
    return RUN_ALL_TESTS();
}

} // namespace quiventra::test
