/*
 * Finds the resource folder by walking up from the executable, keeps the result for the life of
 * the process, and builds the paths of single files from it.
 */
#include "QuiventraKit/platform/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quiventra {

namespace {

QString executableDirectory() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Tests and benchmarks may run without an application object.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

} // namespace

// For example, from /opt/app/bin it tries /opt/app/bin/share/quiventra, then
// /opt/app/share/quiventra, and so on. cdUp() fails at the root, which ends the search.
QString ResourceBundle::locate(const QString& startDirectory) {
    if (startDirectory.isEmpty())
        return {};
    QDir dir(startDirectory);
    while (true) {
        const QString candidate = dir.absoluteFilePath(QLatin1String(relativePath));
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
        if (!dir.cdUp())
            return {};
    }
}

const QString& ResourceBundle::directory() {
    // An empty result is kept as well: a folder that appears later is not found until the next
    // start.
    static const QString located = locate(executableDirectory());
    return located;
}

std::optional<QString> ResourceBundle::path(QStringView name, QStringView extension) {
    const QString& dir = directory();
    if (dir.isEmpty() || name.isEmpty())
        return std::nullopt;
    QString file = name.toString();
    // An empty extension adds no dot.
    if (!extension.isEmpty())
        file += QLatin1Char('.') + extension.toString();
    const QFileInfo info(QDir(dir).filePath(file));
    if (!info.isFile())
        return std::nullopt;
    return info.absoluteFilePath();
}

} // namespace quiventra
