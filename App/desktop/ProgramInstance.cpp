#include "App/desktop/ProgramInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace quiventra {
namespace {

constexpr QByteArrayView showRequest = "show\n";
// How long a later start keeps trying to reach the running program, which listens right after it
// took the lock.
constexpr int reachTimeoutMs = 5000;

// The folder made private to the user when it is missing, as the program's writers make it.
void makeFolder(const QString& folder) {
    if (QFileInfo::exists(folder))
        return;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Whether the peer of a local connection runs as this program's user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// Asks the program listening on the server to show its main window.
void askToShow(const QString& serverName) {
    const QDeadlineTimer deadline(reachTimeoutMs);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(showRequest.data(), showRequest.size());
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            // Its answer, or its hanging up, says the request arrived.
            socket.waitForReadyRead(int(deadline.remainingTime()));
            return;
        }
        QThread::msleep(50); // not listening yet
    }
}

} // namespace

std::unique_ptr<ProgramInstance> ProgramInstance::claim(const QString& dataFolder) {
    makeFolder(dataFolder);
    auto lock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(QStringLiteral("Quiventra.lock")));
    // A running program's lock never goes stale with age; only one whose program is gone does.
    lock->setStaleLockTime(0);
    const QString name = serverName(dataFolder);
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError)
        return std::unique_ptr<ProgramInstance>(new ProgramInstance(std::move(lock), name));
    askToShow(name);
    return nullptr;
}

QString ProgramInstance::serverName(const QString& dataFolder) {
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir::cleanPath(dataFolder) : canonical).toUtf8(), QCryptographicHash::Sha256);
    const QString name =
        QStringLiteral("quiventra-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.toHex().left(32)));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

ProgramInstance::ProgramInstance(std::unique_ptr<QLockFile> lock, const QString& serverName)
    : m_lock(std::move(lock)) {
    if (!m_lock->isLocked())
        return; // the folder cannot hold a lock: the program runs unguarded
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that died; this start holds the lock now.
    QLocalServer::removeServer(serverName);
    m_server.listen(serverName);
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
        socket->write("ok\n");
        socket->disconnectFromServer();
    });
}

} // namespace quiventra
