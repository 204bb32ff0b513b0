#include "App/desktop/LockFileHolder.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::LockFileHolder {

namespace {

// QLockFile's lines, written in one piece right after the file was made.
constexpr int lockLines = 5;
constexpr qint64 largestLockFile = 4096;

// The file name of the program a process runs, as QLockFile records it.
QString programOf(pid_t pid) {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName();
}

bool isThisUsersProgram(pid_t pid, const QString& program) {
    struct stat process {};
    if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &process) != 0)
        return false; // gone
    return process.st_uid == getuid() && !program.isEmpty() && programOf(pid) == program;
}

} // namespace

bool isLiveProgramOfThisUser(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(largestLockFile).split('\n');
    if (lines.size() <= lockLines) // each line ends with a newline
        return false;
    bool isNumber = false;
    const qint64 pid = lines[0].toLongLong(&isNumber);
    if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (QString::fromUtf8(lines[2]) != QSysInfo::machineHostName() ||
        lines[3] != QSysInfo::machineUniqueId() || lines[4] != QSysInfo::bootUniqueId())
        return false;
    return isThisUsersProgram(pid_t(pid), QString::fromUtf8(lines[1]));
}

} // namespace quiventra::LockFileHolder
