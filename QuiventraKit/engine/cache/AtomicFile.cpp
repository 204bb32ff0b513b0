#include "QuiventraKit/engine/cache/AtomicFile.h"

#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quiventra::AtomicFile {

namespace {

[[noreturn]] void fail(const char* what, const QString& path, int error) {
    throw VaultStorageError(
        QStringLiteral("%1 %2: %3")
            .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error))));
}

void makeDirectories(const QString& directory) {
    const QByteArray path = QFile::encodeName(directory);
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray prefix = path.left(i);
        if (::mkdir(prefix.constData(), 0700) == 0)
            continue;
        const int error = errno;
        struct stat info;
        if (error != EEXIST || ::stat(prefix.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            fail("Could not create the directory", QFile::decodeName(prefix), error);
    }
}

void writeAll(int fd, QByteArrayView bytes, const QString& path) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("Could not write", path, errno);
        }
        data += written;
        left -= written;
    }
}

// The temporary name's prefix: "." + the file's name + ".", followed by mkostemp's six characters.
QString temporaryPrefix(const QString& filePath) {
    return u'.' + QFileInfo(filePath).fileName() + u'.';
}

// A new temporary file of the prefix, created 0600 before a byte is written to it (mkostemp) and
// locked: the lock tells removeStaleTemporaries that the file is being written, and the kernel drops
// it when the process dies. A remover may have taken the file between its creation and the lock;
// then another is made.
int lockedTemporary(const QByteArray& prefix, QByteArray& temp) {
    for (;;) {
        temp = prefix + "XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            fail("Could not create a file in", QFile::decodeName(prefix), errno);
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd);
                ::unlink(temp.constData());
                fail("Could not lock", QFile::decodeName(temp), error);
            }
        }
        struct stat locked {
        }, named{};
        if (::fstat(fd, &locked) == 0 && ::lstat(temp.constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            return fd;
        ::close(fd); // removed meanwhile: the name is no longer this file's
    }
}

} // namespace

void write(QByteArrayView bytes, const QString& filePath, const QString& directory) {
    makeDirectories(directory);
    ::chmod(QFile::encodeName(directory).constData(), 0700); // best effort

    const QByteArray target = QFile::encodeName(filePath);
    QByteArray temp;
    const int fd = lockedTemporary(QFile::encodeName(directory + u'/' + temporaryPrefix(filePath)), temp);
    try {
        if (::fchmod(fd, 0600) != 0)
            fail("Could not set the mode of", QFile::decodeName(temp), errno);
        static const char attribute[] = "user.xdg.robots.backup";
        ::fsetxattr(fd, attribute, "false", 5, 0); // best effort: not every file system keeps it
        writeAll(fd, bytes, QFile::decodeName(temp));
        if (::fsync(fd) != 0)
            fail("Could not flush", QFile::decodeName(temp), errno);
        // Renamed while still open and locked: closing first would let a remover take the file.
        if (::rename(temp.constData(), target.constData()) != 0)
            fail("Could not replace", filePath, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    ::close(fd); // its bytes are on disk already (fsync)
    // Make the rename itself durable; a failure here loses nothing already written.
    const int dirFD = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFD >= 0) {
        ::fsync(dirFD);
        ::close(dirFD);
    }
    if (::chmod(target.constData(), 0600) != 0)
        fail("Could not set the mode of", filePath, errno);
}

void removeStaleTemporaries(const QString& filePath) {
    const QFileInfo target(filePath);
    const QString prefix = temporaryPrefix(filePath);
    const QDir directory = target.absoluteDir();
    const QStringList names =
        directory.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(directory.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Only a file no writer holds is stale, and only if the name still leads to the file locked.
        struct stat opened {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
}

void remove(const QString& filePath) {
    if (::unlink(QFile::encodeName(filePath).constData()) != 0 && errno != ENOENT)
        fail("Could not remove", filePath, errno);
}

std::optional<QByteArray> read(const QString& filePath) {
    QFile file(filePath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw VaultStorageError(QStringLiteral("Could not open %1: %2").arg(filePath, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw VaultStorageError(QStringLiteral("Could not read %1: %2").arg(filePath, file.errorString()));
    return bytes;
}

} // namespace quiventra::AtomicFile
