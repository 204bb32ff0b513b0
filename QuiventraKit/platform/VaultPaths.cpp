#include "QuiventraKit/platform/VaultPaths.h"

#include "QuiventraKit/platform/TrustedFolder.h"
#include "QuiventraKit/platform/UserDatabase.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace quiventra::VaultPaths {

namespace {

std::shared_ptr<const TrustedFolder> held;

QString absoluteOrNone(const QString& path) {
    return QDir::isAbsolutePath(path) ? path : QString();
}

QString dataHome() {
    QString base = absoluteOrNone(qEnvironmentVariable("XDG_DATA_HOME"));
    if (base.isEmpty()) {
        const QString userHome = home();
        if (userHome.isEmpty())
            return {};
        base = QDir(userHome).filePath(QStringLiteral(".local/share"));
    }
    if (QDir(base).exists())
        return base;
    // A missing data directory is made private to the user, as the XDG base directory rules ask.
    if (!QDir().mkpath(base))
        return {};
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return base;
}

} // namespace

QString home() {
    const QString variable = absoluteOrNone(qEnvironmentVariable("HOME"));
    return variable.isEmpty() ? absoluteOrNone(UserDatabase::homeOf(::getuid())) : variable;
}

QString privateDirectory() {
    if (held)
        return held->path();
    if (const QString base = dataHome(); !base.isEmpty())
        return QDir(base).filePath(QStringLiteral("Quiventra"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Quiventra-%1").arg(::getuid()));
}

QString cacheDirectory(QStringView) {
    return privateDirectory();
}

void holdPrivateDirectory(std::shared_ptr<const TrustedFolder> folder) {
    held = std::move(folder);
}

} // namespace quiventra::VaultPaths
