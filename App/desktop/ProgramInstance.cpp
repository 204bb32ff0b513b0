#include "App/desktop/ProgramInstance.h"

#include "App/desktop/LockFileHolder.h"
#include "App/desktop/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>
#include <variant>

#include <sys/socket.h>
#include <unistd.h>

namespace quiventra {
namespace {

constexpr QByteArrayView showRequest = "show\n";
constexpr QByteArrayView shownAnswer = "ok\n";
constexpr int retryMs = 50;

// Takes the lock over from a holder judged gone, unless the file changed since it was judged (a new
// holder took it meanwhile). A program that runs on this machine keeps its lock file locked by the
// system (QLockFile flocks it from before it writes it), so that where the file system honours that
// lock the removal fails, and a take-over never ends the lock of a live program.
bool takeOver(QLockFile& lock, const LockFileHolder::Reading& judged) {
    {
        // One start removes the file at a time, or one could remove the lock the other just took.
        QLockFile removal(lock.fileName() + QStringLiteral(".rmlock"));
        if (removal.tryLock(0) && LockFileHolder::read(lock.fileName()) == judged)
            lock.removeStaleLockFile();
    }
    return lock.tryLock(0);
}

// Whether the peer of a local connection runs as this program's user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

enum class Answer { shown, silent, unreached };

// Asks the program listening on the server to show its main window, trying to reach it for up to
// `reach`: whether it answered, or was reached and did not, or no one listened.
Answer askToShow(const std::optional<QString>& serverName, std::chrono::milliseconds reach) {
    const QDeadlineTimer deadline(reach);
    QLocalSocket socket;
    while (serverName && !deadline.hasExpired()) {
        socket.connectToServer(*serverName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(showRequest.data(), showRequest.size());
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.readLine() == shownAnswer.toByteArray() ? Answer::shown : Answer::silent;
        }
        QThread::msleep(std::min<qint64>(retryMs, deadline.remainingTime())); // not listening yet
    }
    return Answer::unreached;
}

} // namespace

ProgramInstance::Claim ProgramInstance::claim(const QString& dataFolder, std::chrono::milliseconds reach) {
    using Outcome = Claim::Outcome;
    TrustedFolder::Opened opened = TrustedFolder::open(dataFolder, TrustedFolder::Access::othersMayRead);
    if (const auto* refused = std::get_if<TrustedFolder::Refusal>(&opened))
        return {Outcome::notOwnFolder, nullptr, StartAlert::notOwnFolder(dataFolder, *refused), nullptr};
    std::shared_ptr<const TrustedFolder> folder;
    if (auto* held = std::get_if<TrustedFolder>(&opened))
        folder = std::make_shared<const TrustedFolder>(std::move(*held));
    const QString lockName = QStringLiteral("Quiventra.lock");
    auto lock = std::make_unique<QLockFile>(QDir(folder ? folder->path() : dataFolder).filePath(lockName));
    // A running program's lock never goes stale with age; whether its holder lives decides.
    lock->setStaleLockTime(0);
    std::optional<TrustedFolder> runtime = UserRuntimeFolder::open();
    const std::optional<QString> name =
        runtime ? std::optional(serverName(*runtime, dataFolder)) : std::nullopt;
    const auto* unreachable = std::get_if<TrustedFolder::Unreachable>(&opened);
    const auto runs = [&] {
        return Claim{Outcome::runs,
                     std::unique_ptr<ProgramInstance>(
                         new ProgramInstance(folder, std::move(lock), std::move(runtime), dataFolder)),
                     {},
                     folder,
                     unreachable ? unreachable->error : 0};
    };
    if (LockFileHolder::cannotBeLockFile(lock->fileName()))
        return {Outcome::notALockFile, nullptr, StartAlert::notALockFile(QDir(dataFolder).filePath(lockName)),
                nullptr};
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError)
        return runs();
    const LockFileHolder::Reading judged = LockFileHolder::read(lock->fileName());
    const bool namesLiveProgram = LockFileHolder::namesLiveProgramOfThisUser(judged);
    Answer answer = namesLiveProgram ? askToShow(name, reach) : Answer::unreached;
    if (answer == Answer::unreached) {
        // No one listens for this folder: the program the lock names holds another folder, or none.
        if (takeOver(*lock, judged))
            return runs();
        // The system's lock on the file says that a program holds it all the same.
        if (!namesLiveProgram)
            answer = askToShow(name, reach);
    }
    if (answer == Answer::shown)
        return {Outcome::shown, nullptr, {}, nullptr};
    return {Outcome::noAnswer, nullptr, StartAlert::noAnswer(), nullptr};
}

QString ProgramInstance::serverFileName(const QString& dataFolder) {
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir::cleanPath(dataFolder) : canonical).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("quiventra-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.toHex().left(32)));
}

QString ProgramInstance::serverName(const TrustedFolder& runtime, const QString& dataFolder) {
    return QDir(runtime.path()).filePath(serverFileName(dataFolder));
}

ProgramInstance::ProgramInstance(std::shared_ptr<const TrustedFolder> folder, std::unique_ptr<QLockFile> lock,
                                 std::optional<TrustedFolder> runtime, const QString& dataFolder)
    : m_folder(std::move(folder)), m_lock(std::move(lock)), m_runtime(std::move(runtime)) {
    // Where the folder cannot hold a lock, or the user has no private folder for the socket, the
    // program runs alone.
    if (!m_lock->isLocked() || !m_runtime)
        return;
    const QString name = serverName(*m_runtime, dataFolder);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that died; this start holds the lock now.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
        const QString named = QDir(m_runtime->name()).filePath(serverFileName(dataFolder));
        std::fprintf(stderr, "Quiventra: cannot listen on %s (%s); a later start will not reach this one.\n",
                     QFile::encodeName(named).constData(), m_server.errorString().toLocal8Bit().constData());
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            answer(socket);
    });
}

void ProgramInstance::answer(QLocalSocket* socket) {
    if (!peerIsThisUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine())
            return;
        if (socket->readLine() == showRequest.toByteArray())
            emit showRequested();
        socket->write(shownAnswer.data(), shownAnswer.size());
        socket->disconnectFromServer();
    });
}

} // namespace quiventra
