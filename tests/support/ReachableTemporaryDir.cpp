#include "tests/support/ReachableTemporaryDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

namespace quiventra::test {
namespace {

// Whether a user other than the folder's owners may pass through folder and each folder above it.
bool othersPassThrough(const QString& folder) {
    QString step = QFileInfo(folder).canonicalFilePath();
    if (step.isEmpty())
        return false;
    for (;;) {
        struct stat found {};
        if (::stat(QFile::encodeName(step).constData(), &found) != 0 || !(found.st_mode & S_IXOTH))
            return false;
        if (QDir(step).isRoot())
            return true;
        step = QFileInfo(step).path();
    }
}

QString reachableBase() {
    const QString temporary = QDir::tempPath();
    return othersPassThrough(temporary) ? temporary : QString::fromLocal8Bit(P_tmpdir);
}

} // namespace

ReachableTemporaryDir::ReachableTemporaryDir()
    : QTemporaryDir(QDir(reachableBase()).filePath(QStringLiteral("quiventra-test-XXXXXX"))) {}

} // namespace quiventra::test
