#include "QuiventraKit/platform/VaultPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quiventra::VaultPaths {

namespace {

QString dataHome() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    if (QDir(base).exists())
        return base;
    // A missing data directory is made private to the user, as the XDG base directory rules ask.
    if (!QDir().mkpath(base))
        return {};
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return base;
}

} // namespace

QString privateDirectory() {
    QString base = dataHome();
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("Quiventra"));
}

QString cacheDirectory(QStringView) {
    return privateDirectory();
}

} // namespace quiventra::VaultPaths
