/*
 * Answers whether Polkit can be asked, and asks it, over one bus connection that both methods
 * share through bus(). evaluatePolicy sends the check for this connection's own bus name, waits in
 * PromptWait and turns the answer into a plain return or an exception.
 */
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"

#include "QuiventraKit/platform/PolkitAuthority.h"
#include "QuiventraKit/platform/PromptWait.h"

namespace quiventra {

PolkitLocalAuthentication::PolkitLocalAuthentication(std::function<QDBusConnection()> connect,
                                                     QString actionId)
    : m_connect(std::move(connect)), m_actionId(std::move(actionId)) {}

// call_once lets workers that arrive together share one connection. The optional is filled even
// when connecting failed, so callers check isConnected() first.
const QDBusConnection& PolkitLocalAuthentication::bus() const {
    std::call_once(m_connected, [this] { m_bus = m_connect(); });
    return *m_bus;
}

LocalAuthentication::PolicyCheck PolkitLocalAuthentication::canEvaluatePolicy() const {
    const PolicyCheck unavailable{false, BiometryType::none, LocalAuthenticationError::biometryNotAvailable};
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        return unavailable;
    // An error reply lists no action, so a missing Polkit and an undeclared action both end here.
    if (!PolkitAuthority::listsAction(connection.call(PolkitAuthority::enumerateActions()), m_actionId))
        return unavailable;
    return {true, BiometryType::touchID, std::nullopt};
}

void PolkitLocalAuthentication::evaluatePolicy(const QString& /*reason*/) const {
    using Answer = PolkitAuthority::Answer;
    const QDBusConnection& connection = bus();
    if (!connection.isConnected())
        throw LocalAuthenticationError(LocalAuthenticationError::biometryNotAvailable);
    const std::optional<QDBusMessage> reply = PromptWait::reply(
        connection.asyncCall(PolkitAuthority::checkAuthorization(connection.baseService(), m_actionId),
                             PolkitAuthority::promptTimeoutMs));
    if (!reply) // the program ends
        throw LocalAuthenticationError(LocalAuthenticationError::systemCancel);
    // Returning means yes, so only authorized returns. The switch has no default: an answer
    // without a case of its own falls through to the authenticationFailed below.
    switch (PolkitAuthority::answerOf(*reply)) {
    case Answer::authorized:
        return;
    case Answer::dismissed:
        throw LocalAuthenticationError(LocalAuthenticationError::userCancel);
    case Answer::cancelled:
        throw LocalAuthenticationError(LocalAuthenticationError::systemCancel);
    case Answer::unavailable:
        throw LocalAuthenticationError(LocalAuthenticationError::biometryNotAvailable);
    case Answer::refused:
    case Answer::callerNotTrusted:
        break;
    }
    throw LocalAuthenticationError(LocalAuthenticationError::authenticationFailed);
}

} // namespace quiventra
