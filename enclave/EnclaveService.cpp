#include "EnclaveService.h"

#include "BusMessageCache.h"

#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/platform/EnclaveProtocol.h"
#include "QuiventraKit/platform/PolkitAuthority.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <openssl/rand.h>
#include <stdexcept>

namespace quiventra {
namespace {

bool isValidPublicKey(const QByteArray& publicKey) {
    if (publicKey.size() != EnclaveProtocol::publicKeySize)
        return false;
    try {
        P256::publicKeyFrom(publicKey);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

QString errorFor(PolkitAuthority::Answer answer) {
    using Answer = PolkitAuthority::Answer;
    switch (answer) {
    case Answer::dismissed:
        return EnclaveProtocol::dismissed;
    case Answer::cancelled:
        return EnclaveProtocol::cancelled;
    case Answer::refused:
        return EnclaveProtocol::notAuthorized;
    case Answer::authorized:       // not an error; never asked
    case Answer::callerNotTrusted: // Polkit does not let this helper ask for its callers
    case Answer::unavailable:
        break;
    }
    return EnclaveProtocol::authorityUnavailable;
}

} // namespace

EnclaveService::EnclaveService(QDBusConnection bus, EnclaveKeyFolder folder, QString actionId)
    : m_bus(std::move(bus)), m_folder(std::move(folder)), m_actionId(std::move(actionId)) {
    m_callers.setConnection(m_bus);
    m_callers.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_callers, &QDBusServiceWatcher::serviceUnregistered, this, &EnclaveService::callerLeft);
}

std::optional<uid_t> EnclaveService::callerUser() {
    const QDBusReply<uint> user = m_bus.interface()->serviceUid(message().service());
    if (!user.isValid()) {
        sendErrorReply(EnclaveProtocol::failed, QStringLiteral("The caller's user is unknown."));
        return std::nullopt;
    }
    return uid_t(user.value());
}

QByteArray EnclaveService::CreateKey(QByteArray& publicKey) {
    const std::optional<uid_t> user = callerUser();
    if (!user)
        return {};
    // At the cap the key used least recently makes room: keys of records that are gone (a data
    // folder reset, a reinstall) are never used again, so they are the first to go.
    while (m_folder.keyCount(*user) >= EnclaveProtocol::maxKeysPerUser) {
        if (m_folder.remove(*user, m_folder.leastRecentlyUsed(*user)) != EnclaveKeyFolder::Outcome::done) {
            sendErrorReply(EnclaveProtocol::failed, QStringLiteral("The key could not be made."));
            return {};
        }
    }
    QByteArray handle(EnclaveProtocol::handleSize, Qt::Uninitialized);
    try {
        const P256::Key key = P256::generate();
        publicKey = P256::publicKey(key);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(handle.data()), int(handle.size())) != 1)
            throw std::runtime_error("no random bytes");
        if (m_folder.write(*user, handle, P256::privateKeyDer(key)) != EnclaveKeyFolder::Outcome::done)
            throw std::runtime_error("cannot keep the key");
    } catch (const std::runtime_error&) {
        sendErrorReply(EnclaveProtocol::failed, QStringLiteral("The key could not be made."));
        return {};
    }
    return handle;
}

void EnclaveService::DeleteKey(const QByteArray& handle) {
    const std::optional<uid_t> user = callerUser();
    if (!user)
        return;
    if (!EnclaveKeyFolder::isValidHandle(handle))
        return sendErrorReply(EnclaveProtocol::invalidArgument, QStringLiteral("Not a key handle."));
    switch (m_folder.remove(*user, handle)) {
    case EnclaveKeyFolder::Outcome::done:
        return;
    case EnclaveKeyFolder::Outcome::missing:
        return sendErrorReply(EnclaveProtocol::noSuchKey, QStringLiteral("No such key."));
    case EnclaveKeyFolder::Outcome::failed:
        return sendErrorReply(EnclaveProtocol::failed, QStringLiteral("The key could not be deleted."));
    }
}

QByteArray EnclaveService::AgreeSecret(const QByteArray& handle, const QByteArray& peerPublicKey,
                                       const QString& /*unused*/) {
    const std::optional<uid_t> user = callerUser();
    if (!user)
        return {};
    if (!EnclaveKeyFolder::isValidHandle(handle) || !isValidPublicKey(peerPublicKey)) {
        sendErrorReply(EnclaveProtocol::invalidArgument, QStringLiteral("Not a key handle and public key."));
        return {};
    }
    // A missing key needs no prompt.
    if (!m_folder.exists(*user, handle)) {
        sendErrorReply(EnclaveProtocol::noSuchKey, QStringLiteral("No such key."));
        return {};
    }
    if (m_checks.contains(*user)) {
        sendErrorReply(EnclaveProtocol::busy,
                       QStringLiteral("A system authentication prompt of this user is open already."));
        return {};
    }
    setDelayedReply(true);
    checkAuthorization(message(), *user, handle, peerPublicKey);
    return {};
}

void EnclaveService::checkAuthorization(const QDBusMessage& request, uid_t user, const QByteArray& handle,
                                        const QByteArray& peerPublicKey) {
    const QString caller = request.service();
    const QString cancellationId = QStringLiteral("agreement-%1").arg(++m_checksStarted);
    m_checks.insert(user, {request, cancellationId, handle, peerPublicKey});
    m_callers.addWatchedService(caller);
    // The subject is the calling process, by its bus name: Polkit checks its session and user.
    const QDBusPendingCall pending =
        m_bus.asyncCall(PolkitAuthority::checkAuthorization(caller, m_actionId, cancellationId),
                        PolkitAuthority::promptTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, user, cancellationId](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                answered(user, cancellationId, done->reply());
            });
    // A caller that left before it was watched is told by no signal.
    if (const QDBusReply<bool> present = m_bus.interface()->isServiceRegistered(caller);
        present.isValid() && !present.value())
        cancel(user);
}

void EnclaveService::answered(uid_t user, const QString& cancellationId, const QDBusMessage& reply) {
    const auto open = m_checks.constFind(user);
    if (open == m_checks.constEnd() || open->cancellationId != cancellationId)
        return; // given up already; the user may have a newer check open
    const Check check = *open;
    m_checks.erase(open);
    m_callers.removeWatchedService(check.request.service());
    // Not answered in time: the helper gives up, so Polkit's dialog must not stay open.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        m_bus.send(PolkitAuthority::cancelCheckAuthorization(cancellationId));
    const PolkitAuthority::Answer answer = PolkitAuthority::answerOf(reply);
    if (answer != PolkitAuthority::Answer::authorized) {
        m_bus.send(check.request.createErrorReply(errorFor(answer), QStringLiteral("Not authorised.")));
        return;
    }
    agree(check.request, user, check.handle, check.peerPublicKey);
}

void EnclaveService::cancel(uid_t user) {
    const auto open = m_checks.constFind(user);
    if (open == m_checks.constEnd())
        return;
    m_bus.send(PolkitAuthority::cancelCheckAuthorization(open->cancellationId));
    m_callers.removeWatchedService(open->request.service());
    m_checks.erase(open);
}

void EnclaveService::callerLeft(const QString& busName) {
    const QList<uid_t> users = m_checks.keys();
    for (const uid_t user : users)
        if (m_checks.value(user).request.service() == busName)
            cancel(user);
}

// The bus library keeps the reply's message for reuse once it is written, the secret in it. A call
// sent after the reply is written after it: once the bus answers, the reply's message is released.
void EnclaveService::scrubOnceSent() {
    const QDBusPendingCall fence = m_bus.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    auto* watcher = new QDBusPendingCallWatcher(fence, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        BusMessageCache::scrub();
    });
}

void EnclaveService::agree(const QDBusMessage& request, uid_t user, const QByteArray& handle,
                           const QByteArray& peerPublicKey) {
    SecretBytes der;
    switch (m_folder.read(user, handle, der)) {
    case EnclaveKeyFolder::Outcome::done:
        break;
    case EnclaveKeyFolder::Outcome::missing:
        m_bus.send(request.createErrorReply(EnclaveProtocol::noSuchKey, QStringLiteral("No such key.")));
        return;
    case EnclaveKeyFolder::Outcome::failed:
        m_bus.send(
            request.createErrorReply(EnclaveProtocol::failed, QStringLiteral("The key could not be read.")));
        return;
    }
    try {
        const SecretBytes secret =
            P256::sharedSecret(P256::privateKeyFrom(der), P256::publicKeyFrom(peerPublicKey));
        // The reply reads the secret where it lies: no copy of it is made on the way to the bus,
        // and it is wiped when it goes out of scope.
        m_bus.send(request.createReply(
            QVariant(QByteArray::fromRawData(reinterpret_cast<const char*>(secret.data()), secret.size()))));
        m_folder.markUsed(user, handle);
        scrubOnceSent();
    } catch (const std::runtime_error&) {
        // A key file that does not parse: as good as missing.
        m_bus.send(request.createErrorReply(EnclaveProtocol::noSuchKey, QStringLiteral("No such key.")));
    }
}

} // namespace quiventra
