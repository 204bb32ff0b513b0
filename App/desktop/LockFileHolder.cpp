#include "App/desktop/LockFileHolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::LockFileHolder {

namespace {

// QLockFile's lines, written in one piece right after the file was made.
constexpr int lockLines = 5;
constexpr qint64 largestLockFile = 4096;

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command name /proc/PID/stat gives between parentheses (it may hold blanks and parentheses
// itself); empty when the process is gone.
QByteArray commandName(qint64 pid) {
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    return open >= 0 && close > open ? stat.mid(open + 1, close - open - 1) : QByteArray();
}

// The real user of the process, from the "Uid:" line of /proc/PID/status; none when it is gone.
std::optional<uid_t> realUser(qint64 pid) {
    for (const QByteArray& line : procFile(pid, "status").split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        bool isNumber = false;
        const qulonglong uid = line.mid(4).simplified().split(' ').value(0).toULongLong(&isNumber);
        return isNumber ? std::optional<uid_t>(uid_t(uid)) : std::nullopt;
    }
    return std::nullopt;
}

// The program's file name, as QLockFile records it for this process.
QString thisProgram() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

bool cannotBeLockFile(const QString& path) {
    struct stat found {};
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && !S_ISREG(found.st_mode);
}

Reading read(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    Reading reading;
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
        reading.inode = file.st_ino;
        reading.changedNs = qint64(file.st_ctim.tv_sec) * 1000000000 + file.st_ctim.tv_nsec;
        QFile reader;
        if (reader.open(fd, QIODevice::ReadOnly))
            reading.contents = reader.read(largestLockFile);
    }
    ::close(fd);
    return reading;
}

bool namesLiveProgramOfThisUser(const Reading& lock) {
    const QList<QByteArray> lines = lock.contents.split('\n');
    if (lines.size() <= lockLines) // each line ends with a newline
        return false;
    bool isNumber = false;
    const qint64 pid = lines[0].toLongLong(&isNumber);
    if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (QString::fromUtf8(lines[2]) != QSysInfo::machineHostName() ||
        lines[3] != QSysInfo::machineUniqueId() || lines[4] != QSysInfo::bootUniqueId())
        return false;
    if (QString::fromUtf8(lines[1]) != thisProgram())
        return false;
    const QByteArray command = commandName(pid);
    return realUser(pid) == getuid() && !command.isEmpty() && command == commandName(getpid());
}

} // namespace quiventra::LockFileHolder
