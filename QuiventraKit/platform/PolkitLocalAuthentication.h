#pragma once

#include "QuiventraKit/security/LocalAuthentication.h"

#include <QDBusConnection>

#include <functional>
#include <mutex>
#include <optional>

namespace quiventra {

// The owner check through Polkit: CheckAuthorization of our own action for our own bus name, with
// user interaction allowed, so the system's authentication agent asks (password or fingerprint, as
// the system's PAM setup says). The policy file under share/polkit-1/actions declares the action.
// The bus is connected on first use, on whichever thread that is (the checks run on workers), not
// when this is made at the program's start.
class PolkitLocalAuthentication final : public LocalAuthentication {
public:
    static inline const QString unlockActionId = QStringLiteral("org.quiventra.unlock");

    explicit PolkitLocalAuthentication(std::function<QDBusConnection()> connect,
                                       QString actionId = unlockActionId);

    // Available (as touchID) when Polkit answers and knows our action; otherwise unavailable.
    PolicyCheck canEvaluatePolicy() const override;
    // Authorised: returns. Dismissed: userCancel. Refused: authenticationFailed. No Polkit:
    // biometryNotAvailable. Given up at the program's end (PromptWait): systemCancel. The prompt shows the
    // action's message from the policy file: Polkit takes details (such as a message) only from privileged
    // callers.
    void evaluatePolicy(const QString& reason) const override;

private:
    const QDBusConnection& bus() const;

    std::function<QDBusConnection()> m_connect;
    mutable std::once_flag m_connected;
    mutable std::optional<QDBusConnection> m_bus;
    QString m_actionId;
};

} // namespace quiventra
