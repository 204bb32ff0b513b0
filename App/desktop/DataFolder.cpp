#include "App/desktop/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::DataFolder {

bool prepare(const QString& folder) {
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    // Made private at once, never open to others for a moment; the umask may take bits away, so the
    // owner's are set again.
    if (::mkdir(path.constData(), S_IRWXU) == 0)
        ::chmod(path.constData(), S_IRWXU);
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (link.st_uid != getuid())
        return false;
    struct stat target {};
    if (::stat(path.constData(), &target) != 0)
        return errno == ENOENT; // a link to nothing
    return target.st_uid == getuid() && (target.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace quiventra::DataFolder
