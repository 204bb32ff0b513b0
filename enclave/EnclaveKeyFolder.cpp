/*
 * Keeps private keys as files and answers every question about them from the disk, so nothing
 * needs loading after a restart. userFolder and keyPath turn a uid and a handle into a path; the
 * public methods that take a handle from a caller and return a result check its length first.
 * prepare has to succeed before the first write, because a user's folder is made one level deep,
 * below an existing root. Modification times carry the order of use: markUsed sets them and
 * leastRecentlyUsed reads them.
 */
#include "EnclaveKeyFolder.h"

#include "QuiventraKit/platform/EnclaveProtocol.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra {
namespace {

// A DER private key of P-256 is about 140 bytes; anything far larger is no key of ours.
constexpr off_t maxKeySize = 4096;

// path is a folder of this process's user and no one else's, or is made one.
bool isPrivateFolder(const QByteArray& path) {
    // lstat looks at a link itself, so a link to a folder is turned down here, before the chmod
    // below could act on its target.
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return (status.st_mode & 0777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

bool isEarlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// One nanosecond on, with carry: 5 s 999999999 ns becomes 6 s 0 ns.
timespec justAfter(timespec time) {
    if (++time.tv_nsec == 1000000000) {
        time.tv_nsec = 0;
        ++time.tv_sec;
    }
    return time;
}

bool makePrivateFolder(const QByteArray& path) {
    // Something already at the path is no failure yet: isPrivateFolder decides whether it can be
    // used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

// write may take only part of the data: if 60 of 100 bytes go out, the next round continues with
// the other 40.
bool writeAll(int fd, const unsigned char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

EnclaveKeyFolder::EnclaveKeyFolder(QString root) : m_root(std::move(root)) {}

bool EnclaveKeyFolder::prepare() const {
    return makePrivateFolder(QFile::encodeName(m_root));
}

bool EnclaveKeyFolder::isValidHandle(QByteArrayView handle) {
    return handle.size() == EnclaveProtocol::handleSize;
}

QByteArray EnclaveKeyFolder::userFolder(uid_t user) const {
    return QFile::encodeName(m_root) + '/' + QByteArray::number(qulonglong(user));
}

QByteArray EnclaveKeyFolder::keyPath(uid_t user, QByteArrayView handle) const {
    return userFolder(user) + '/' + handle.toByteArray().toHex();
}

bool EnclaveKeyFolder::prepareUserFolder(uid_t user) const {
    return makePrivateFolder(userFolder(user));
}

EnclaveKeyFolder::Outcome EnclaveKeyFolder::write(uid_t user, QByteArrayView handle,
                                                  const SecretBytes& key) const {
    if (!isValidHandle(handle) || !prepareUserFolder(user))
        return Outcome::failed;
    // The temporary file is in the key's own folder, as rename replaces atomically only within one
    // file system. Its name is not hex, so keyFiles passes over one left by a crash.
    QByteArray temporary = userFolder(user) + "/.new-XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // 0600
    if (fd < 0)
        return Outcome::failed;
    // Synced before the rename, or a crash could leave the key's name on a file whose bytes never
    // reached the disk.
    const bool written = writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), keyPath(user, handle).constData()) != 0) {
        ::unlink(temporary.constData());
        return Outcome::failed;
    }
    markUsed(user, handle);
    return Outcome::done;
}

bool EnclaveKeyFolder::exists(uid_t user, QByteArrayView handle) const {
    struct stat status = {};
    return isValidHandle(handle) && ::lstat(keyPath(user, handle).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

QList<EnclaveKeyFolder::KeyFile> EnclaveKeyFolder::keyFiles(uid_t user) const {
    QList<KeyFile> files;
    DIR* folder = ::opendir(userFolder(user).constData());
    // A user without a folder simply holds no keys; the folder is made by the first write, not by
    // looking.
    if (!folder)
        return files;
    while (const dirent* entry = ::readdir(folder)) {
        // A key's file is named by its handle in hex; anything else (a temporary file) is no key.
        const QByteArray name(entry->d_name);
        // fromHex skips characters that are not hex, so the name counts only if encoding the
        // result gives it back: "." decodes to nothing and "AB" comes back as "ab", so both fail.
        const QByteArray handle = QByteArray::fromHex(name);
        struct stat status = {};
        if (handle.toHex() == name && isValidHandle(handle) &&
            ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            files.append({handle, status.st_mtim});
    }
    ::closedir(folder);
    return files;
}

int EnclaveKeyFolder::keyCount(uid_t user) const {
    return int(keyFiles(user).size());
}

QByteArray EnclaveKeyFolder::leastRecentlyUsed(uid_t user) const {
    const QList<KeyFile> files = keyFiles(user);
    const auto oldest = std::min_element(files.begin(), files.end(), [](const KeyFile& a, const KeyFile& b) {
        return isEarlier(a.used, b.used);
    });
    // The empty handle for a user without keys is one that remove answers with missing.
    return oldest == files.end() ? QByteArray() : oldest->handle;
}

// File times come from a clock coarser than a burst of calls: the key's time is set just past the
// user's latest one when now is not later.
void EnclaveKeyFolder::markUsed(uid_t user, QByteArrayView handle) const {
    timespec used = {};
    ::clock_gettime(CLOCK_REALTIME, &used);
    // used only grows, so it ends later than every other key's time, even when the clock was set
    // back. With now at 10 s and other keys at 10 s and 10 s 1 ns, it ends at 10 s 2 ns.
    for (const KeyFile& file : keyFiles(user))
        if (file.handle != handle && !isEarlier(file.used, used))
            used = justAfter(file.used);
    // The first entry is the access time, left alone; the second is the modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, used};
    ::utimensat(AT_FDCWD, keyPath(user, handle).constData(), times, AT_SYMLINK_NOFOLLOW);
}

EnclaveKeyFolder::Outcome EnclaveKeyFolder::read(uid_t user, QByteArrayView handle, SecretBytes& key) const {
    if (!isValidHandle(handle))
        return Outcome::missing;
    const int fd = ::open(keyPath(user, handle).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A link at the path makes open fail with another error than ENOENT, so it is reported as
    // failed, not missing.
    if (fd < 0)
        return errno == ENOENT ? Outcome::missing : Outcome::failed;
    struct stat status = {};
    Outcome outcome = Outcome::failed;
    // Checked on the open descriptor, so the type and size are those of the very file read below,
    // even if its name is given to another meanwhile.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size <= maxKeySize) {
        SecretBytes bytes{qsizetype(status.st_size)};
        // A short read counts as failed, and the caller's key is replaced only once all the bytes
        // are in.
        if (::read(fd, bytes.data(), std::size_t(bytes.size())) == ssize_t(bytes.size())) {
            key = std::move(bytes);
            outcome = Outcome::done;
        }
    }
    ::close(fd);
    return outcome;
}

EnclaveKeyFolder::Outcome EnclaveKeyFolder::remove(uid_t user, QByteArrayView handle) const {
    if (!isValidHandle(handle))
        return Outcome::missing;
    if (::unlink(keyPath(user, handle).constData()) == 0)
        return Outcome::done;
    return errno == ENOENT ? Outcome::missing : Outcome::failed;
}

} // namespace quiventra
