#include "QuiventraKit/platform/TrustedFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra {

namespace {

using Refusal = TrustedFolder::Refusal;
using Cause = Refusal::Cause;
using Unreachable = TrustedFolder::Unreachable;
// Where a walk ends before the folder.
using Ending = std::variant<Refusal, Unreachable>;

// As the kernel counts them before it gives up on a path (ELOOP).
constexpr int mostLinks = 40;
constexpr mode_t privateFolder = S_IRWXU;

int openStep(int folder, const QByteArray& name) {
    return ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

QStringList stepsOf(const QString& path) {
    QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    steps.removeAll(QStringLiteral("."));
    return steps;
}

bool isTrustedOwner(uid_t owner) {
    return owner == 0 || owner == ::getuid();
}

Refusal refusal(Cause cause, const QString& step, const struct stat& found) {
    return {cause, step, found.st_uid, found.st_gid};
}

// Whether others may change the entries of a folder: its group or everyone may write to it.
bool othersMayWrite(const struct stat& folder) {
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

Refusal writableByOthers(const struct stat& folder, const QString& where) {
    return refusal((folder.st_mode & S_IWOTH) != 0 ? Cause::writableByEveryone : Cause::writableByGroup,
                   where, folder);
}

// The step opened from the folder, made private first where it is missing.
int openOrMake(int folder, const QString& step) {
    const QByteArray name = QFile::encodeName(step);
    int opened = openStep(folder, name);
    if (opened >= 0 || errno != ENOENT || step == QLatin1String(".."))
        return opened;
    if (::mkdirat(folder, name.constData(), privateFolder) == 0)
        ::fchmodat(folder, name.constData(), privateFolder, 0); // the umask may have taken bits
    else if (errno != EEXIST)
        return -1;
    return openStep(folder, name);
}

std::optional<QString> linkTarget(int link) {
    QByteArray target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(link, "", target.data(), std::size_t(target.size()));
    if (size < 0 || size >= target.size())
        return std::nullopt;
    target.truncate(size);
    return QFile::decodeName(target);
}

// The walk from the root: the folder reached so far, open, as it was found there, and its path.
class Walk {
public:
    ~Walk() { reset(-1); }

    bool startAtRoot() {
        m_where = QStringLiteral("/");
        return enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), m_where);
    }
    bool enter(int folder, const QString& where) {
        reset(folder);
        m_where = where;
        return folder >= 0 && ::fstat(folder, &m_here) == 0;
    }
    int release() { return std::exchange(m_folder, -1); }

    // One step from the folder reached: into the next folder, or along a link, whose steps then
    // go before the rest; the refusal or failure where the walk ends there.
    std::optional<Ending> take(const QString& step, QStringList& steps);

    int folder() const { return m_folder; }
    const struct stat& here() const { return m_here; }
    const QString& where() const { return m_where; }
    QString pathOf(const QString& step) const {
        return step == QLatin1String("..") ? QDir::cleanPath(m_where + QStringLiteral("/.."))
                                           : QDir(m_where).filePath(step);
    }

private:
    void reset(int folder) {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = folder;
    }

    int m_folder = -1;
    struct stat m_here {};
    QString m_where;
    int m_links = 0;
};

std::optional<Ending> Walk::take(const QString& step, QStringList& steps) {
    if (!isTrustedOwner(m_here.st_uid))
        return refusal(Cause::ownedByAnother, m_where, m_here);
    // No one renames a folder's "..". Nothing is made where others could take it away, but in a
    // sticky folder, where only root and an entry's owner may rename or remove it, an entry of
    // root's or the user's (one made here too) stays what it is, and one of another user's is the
    // cause.
    const bool judged = step != QLatin1String("..");
    const bool sticky = (m_here.st_mode & S_ISVTX) != 0;
    if (judged && !sticky && othersMayWrite(m_here))
        return writableByOthers(m_here, m_where);
    const int next = openOrMake(m_folder, step);
    struct stat found {};
    if (next < 0 || ::fstat(next, &found) != 0) {
        const int error = errno;
        if (next >= 0)
            ::close(next);
        return Unreachable{error};
    }
    const QString stepPath = pathOf(step);
    const Cause ofAnother = S_ISLNK(found.st_mode) ? Cause::linkOfAnother : Cause::ownedByAnother;
    if (judged && sticky && othersMayWrite(m_here) && !isTrustedOwner(found.st_uid)) {
        ::close(next);
        return refusal(ofAnother, stepPath, found);
    }
    if (S_ISLNK(found.st_mode)) {
        const std::optional<QString> target = linkTarget(next);
        const int error = target ? ELOOP : errno;
        ::close(next);
        if (!isTrustedOwner(found.st_uid))
            return refusal(ofAnother, stepPath, found);
        if (!target || ++m_links > mostLinks)
            return Unreachable{error};
        if (QDir::isAbsolutePath(*target) && !startAtRoot())
            return Unreachable{errno};
        steps = stepsOf(*target) + steps;
        return std::nullopt;
    }
    if (!S_ISDIR(found.st_mode)) {
        ::close(next);
        return Unreachable{ENOTDIR};
    }
    if (!enter(next, stepPath))
        return Unreachable{errno};
    return std::nullopt;
}

} // namespace

TrustedFolder::Opened TrustedFolder::open(const QString& folder, Access access) {
    if (!QDir::isAbsolutePath(folder))
        return Unreachable{EINVAL};
    Walk walk;
    if (!walk.startAtRoot())
        return Unreachable{errno};
    QStringList steps = stepsOf(folder);
    while (!steps.isEmpty())
        if (std::optional<Ending> ended = walk.take(steps.takeFirst(), steps))
            return std::visit([](const auto& ending) -> Opened { return ending; }, *ended);
    const struct stat& here = walk.here();
    if (here.st_uid != ::getuid())
        return refusal(Cause::ownedByAnother, walk.where(), here);
    if (othersMayWrite(here))
        return writableByOthers(here, walk.where());
    if (access == Access::userAlone && (here.st_mode & 07777) != privateFolder)
        return refusal(Cause::openToOthers, walk.where(), here);
    return TrustedFolder(walk.release(), folder);
}

TrustedFolder::TrustedFolder(int descriptor, QString name)
    : m_descriptor(descriptor), m_name(std::move(name)) {}

TrustedFolder::TrustedFolder(TrustedFolder&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_name(std::move(other.m_name)) {}

TrustedFolder& TrustedFolder::operator=(TrustedFolder&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

TrustedFolder::~TrustedFolder() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString TrustedFolder::path() const {
    return QStringLiteral("/proc/self/fd/%1").arg(m_descriptor);
}

} // namespace quiventra
