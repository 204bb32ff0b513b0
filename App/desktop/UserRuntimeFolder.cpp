#include "App/desktop/UserRuntimeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::UserRuntimeFolder {

namespace {

constexpr mode_t privateFolder = S_IRWXU;

bool isPrivateToThisUser(const QByteArray& folder) {
    struct stat status {};
    return ::lstat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == getuid() && (status.st_mode & 07777) == privateFolder;
}

} // namespace

std::optional<QString> path() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("quiventra-%1").arg(getuid()));
    const QByteArray encoded = QFile::encodeName(folder);
    ::mkdir(encoded.constData(), privateFolder); // the umask may take bits away, never add any
    if (isPrivateToThisUser(encoded))
        return folder;
    std::fprintf(stderr,
                 "Quiventra: %s is not this user's private folder; no instance socket is used there.\n",
                 encoded.constData());
    return std::nullopt;
}

} // namespace quiventra::UserRuntimeFolder
