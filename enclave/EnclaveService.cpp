#include "EnclaveService.h"

#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/platform/EnclaveProtocol.h"
#include "QuiventraKit/platform/PolkitAuthority.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <openssl/crypto.h>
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
    : m_bus(std::move(bus)), m_folder(std::move(folder)), m_actionId(std::move(actionId)) {}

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
    if (m_folder.keyCount(*user) >= EnclaveProtocol::maxKeysPerUser) {
        sendErrorReply(EnclaveProtocol::tooManyKeys,
                       QStringLiteral("This user holds %1 keys already, the most the helper keeps; delete "
                                      "one to make another.")
                           .arg(EnclaveProtocol::maxKeysPerUser));
        return {};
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
    if (m_prompting.contains(*user)) {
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
    m_prompting.insert(user);
    // The subject is the calling process, by its bus name: Polkit checks its session and user.
    const QDBusPendingCall pending = m_bus.asyncCall(
        PolkitAuthority::checkAuthorization(request.service(), m_actionId), PolkitAuthority::promptTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, user, handle, peerPublicKey](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                m_prompting.remove(user);
                const PolkitAuthority::Answer answer = PolkitAuthority::answerOf(done->reply());
                if (answer != PolkitAuthority::Answer::authorized) {
                    m_bus.send(request.createErrorReply(errorFor(answer), QStringLiteral("Not authorised.")));
                    return;
                }
                agree(request, user, handle, peerPublicKey);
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
        const QByteArray bytes = secret.view().toByteArray();
        m_bus.send(request.createReply(QVariant(bytes)));
        // The message took its own copy; this one is not left behind.
        OPENSSL_cleanse(const_cast<char*>(bytes.constData()), std::size_t(bytes.size()));
    } catch (const std::runtime_error&) {
        // A key file that does not parse: as good as missing.
        m_bus.send(request.createErrorReply(EnclaveProtocol::noSuchKey, QStringLiteral("No such key.")));
    }
}

} // namespace quiventra
