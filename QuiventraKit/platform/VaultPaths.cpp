/*
 * Picks the folder for the program's files from the environment, the user database or the
 * temporary directory, until a held folder is handed over and takes precedence. A relative path in
 * XDG_DATA_HOME or HOME counts as unset. The held folder is the only shared state and has no lock,
 * hence the need to set it before other threads read.
 */
#include "QuiventraKit/platform/VaultPaths.h"

#include "QuiventraKit/platform/TrustedFolder.h"
#include "QuiventraKit/platform/UserDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace quiventra::VaultPaths {

namespace {

// Null until a folder is handed over; owning it keeps its descriptor open, on which the path given
// out depends.
std::shared_ptr<const TrustedFolder> held;

QString absoluteOrNone(const QString& path) {
    return QDir::isAbsolutePath(path) ? path : QString();
}

QString dataHome() {
    if (QString base = absoluteOrNone(qEnvironmentVariable("XDG_DATA_HOME")); !base.isEmpty())
        return base;
    const QString userHome = home();
    return userHome.isEmpty() ? QString() : QDir(userHome).filePath(QStringLiteral(".local/share"));
}

QString temporaryFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Quiventra-%1").arg(::getuid()));
}

} // namespace

QString home() {
    const QString variable = absoluteOrNone(qEnvironmentVariable("HOME"));
    return variable.isEmpty() ? absoluteOrNone(UserDatabase::homeOf(::getuid())) : variable;
}

Location locate() {
    const QString temporary = temporaryFolder();
    const QString base = dataHome();
    if (base.isEmpty())
        return {temporary, Location::Fallback{}};
    // The walk makes what is missing (private, as the XDG base directory rules ask), and only below
    // folders it judged; the folder it opens is let go, the start opens its own.
    const TrustedFolder::Opened opened = TrustedFolder::open(base, TrustedFolder::Access::othersMayRead);
    // Only an unreachable base falls back; a Refusal takes the ordinary return below.
    if (const auto* unreachable = std::get_if<TrustedFolder::Unreachable>(&opened))
        return {temporary, Location::Fallback{base, unreachable->error}};
    return {QDir(base).filePath(QStringLiteral("Quiventra")), std::nullopt};
}

Location standInFor(const Location& location, int error) {
    // The parent is reported: "/home/a/.local/share/Quiventra" gives "/home/a/.local/share".
    return {temporaryFolder(), Location::Fallback{QFileInfo(location.folder).path(), error}};
}

QString privateDirectory() {
    // Until a folder is held, each call walks the path again and may create folders.
    return held ? held->path() : locate().folder;
}

QString cacheDirectory(QStringView) {
    return privateDirectory();
}

void holdPrivateDirectory(std::shared_ptr<const TrustedFolder> folder) {
    held = std::move(folder);
}

} // namespace quiventra::VaultPaths
