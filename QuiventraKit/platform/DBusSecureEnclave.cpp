/*
 * Keeps keys in a helper process and reaches it over D-Bus, so the caller holds only a handle and
 * a public key. createKey(), deleteKey() and sharedSecret() go through call(), which sends the
 * message, waits and throws a SecureEnclaveError for anything but a proper reply. The error's
 * domain tells callers whether the key is lost, the owner check failed or the helper is just out
 * of reach.
 */
#include "QuiventraKit/platform/DBusSecureEnclave.h"

#include "QuiventraKit/platform/EnclaveProtocol.h"
#include "QuiventraKit/platform/PromptWait.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/LocalAuthentication.h"

#include <QDBusConnectionInterface>
#include <sodium.h>

namespace quiventra {
namespace {

using Domain = SecureEnclaveError::Domain;

// Not there for now (no helper, no bus, a storage failure of the helper): the record stays.
SecureEnclaveError unreachable() {
    return SecureEnclaveError(Domain::osStatus, Keychain::notAvailable);
}

SecureEnclaveError ownerCheck(int code) {
    return SecureEnclaveError(Domain::localAuthentication, code);
}

} // namespace

DBusSecureEnclave::DBusSecureEnclave(std::function<QDBusConnection()> connect)
    : m_connect(std::move(connect)) {}

// Connects on first use, and once even when several threads ask together. A connection that came
// back unconnected is kept, so callers check isConnected() themselves.
const QDBusConnection& DBusSecureEnclave::bus() const {
    std::call_once(m_connected, [this] { m_bus = m_connect(); });
    return *m_bus;
}

bool DBusSecureEnclave::isAvailable() const {
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        return false;
    QDBusConnectionInterface* daemon = connection.interface();
    // A helper that is not running still counts when the bus can start it on demand, as call()
    // allows auto-start.
    return daemon->isServiceRegistered(EnclaveProtocol::serviceName).value() ||
           daemon->activatableServiceNames().value().contains(EnclaveProtocol::serviceName);
}

QDBusMessage DBusSecureEnclave::call(const QString& method, const QVariantList& arguments, Wait wait) const {
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        throw unreachable();
    QDBusMessage message = QDBusMessage::createMethodCall(
        EnclaveProtocol::serviceName, EnclaveProtocol::objectPath, EnclaveProtocol::interfaceName, method);
    message.setArguments(arguments);
    message.setAutoStartService(true);
    QDBusMessage reply;
    // A call that may open a prompt goes out asynchronously with the agreement timeout, as the
    // user may take long to answer; the others block this thread until the reply comes.
    if (wait == Wait::forTheUser) {
        const std::optional<QDBusMessage> answered =
            PromptWait::reply(connection.asyncCall(message, EnclaveProtocol::agreementTimeoutMs));
        if (!answered) // the program ends
            throw ownerCheck(LocalAuthenticationError::systemCancel);
        reply = *answered;
    } else {
        reply = connection.call(message, QDBus::Block);
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw errorFor(reply);
    return reply;
}

// Maps the helper's D-Bus error names to the errors callers tell apart. Only a missing key or an
// invalid argument says that the key cannot be restored. An unlisted name, such as the bus's own
// error for a service it cannot start, counts as unreachable, so an unexpected failure does not
// cost the user the record.
SecureEnclaveError DBusSecureEnclave::errorFor(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    if (name == EnclaveProtocol::noSuchKey || name == EnclaveProtocol::invalidArgument)
        return SecureEnclaveError(Domain::other, 0); // the key cannot be restored
    if (name == EnclaveProtocol::notAuthorized)
        return ownerCheck(LocalAuthenticationError::authenticationFailed);
    if (name == EnclaveProtocol::dismissed)
        return ownerCheck(LocalAuthenticationError::userCancel);
    if (name == EnclaveProtocol::cancelled || name == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return ownerCheck(LocalAuthenticationError::systemCancel);
    if (name == EnclaveProtocol::authorityUnavailable)
        return ownerCheck(LocalAuthenticationError::biometryNotAvailable);
    if (name == EnclaveProtocol::busy) // another program's prompt is open: not now
        return SecureEnclaveError(Domain::osStatus, Keychain::interactionNotAllowed);
    return unreachable();
}

SecureEnclave::CreatedKey DBusSecureEnclave::createKey() {
    const QDBusMessage reply = call(QStringLiteral("CreateKey"), {});
    const QVariantList values = reply.arguments();
    if (values.size() != 2)
        throw unreachable();
    CreatedKey created{values.at(0).toByteArray(), values.at(1).toByteArray()};
    // Both sizes are checked before anything is handed on, so a malformed reply is not stored as a
    // key.
    if (created.dataRepresentation.size() != EnclaveProtocol::handleSize ||
        created.publicKey.size() != EnclaveProtocol::publicKeySize)
        throw unreachable();
    return created;
}

// Does not report failure: a SecureEnclaveError from the call is swallowed.
void DBusSecureEnclave::deleteKey(QByteArrayView dataRepresentation) {
    try {
        call(QStringLiteral("DeleteKey"), {dataRepresentation.toByteArray()});
    } catch (const SecureEnclaveError&) {
        // Gone already, or out of reach: without its record the key opens nothing.
    }
}

// The prompt shows the helper's own text, so the reason is not sent.
SecretBytes DBusSecureEnclave::sharedSecret(QByteArrayView dataRepresentation, QByteArrayView peerPublicKey,
                                            const QString& /*reason*/) const {
    const QDBusMessage reply =
        call(QStringLiteral("AgreeSecret"),
             {dataRepresentation.toByteArray(), peerPublicKey.toByteArray(), QString()}, Wait::forTheUser);
    const QVariantList values = reply.arguments();
    if (values.size() != 1)
        throw unreachable();
    const QByteArray received = values.at(0).toByteArray();
    SecretBytes secret = SecretBytes::copyOf(received);
    // The reply's own copy, shared with received: nothing else reads it after this.
    sodium_memzero(const_cast<char*>(received.constData()), std::size_t(received.size()));
    // Checked after the wipe, so that a reply of the wrong length is zeroed as well.
    if (secret.size() != 32)
        throw unreachable();
    return secret;
}

} // namespace quiventra
