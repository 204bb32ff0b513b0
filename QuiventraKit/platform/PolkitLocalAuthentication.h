#pragma once

#include "QuiventraKit/security/LocalAuthentication.h"

#include <QDBusConnection>

namespace quiventra {

// The owner check through Polkit: CheckAuthorization of our own action for our own bus name, with
// user interaction allowed, so the system's authentication agent asks (password or fingerprint, as
// the system's PAM setup says). The policy file under share/polkit-1/actions declares the action.
class PolkitLocalAuthentication final : public LocalAuthentication {
public:
    static inline const QString unlockActionId = QStringLiteral("org.quiventra.unlock");

    explicit PolkitLocalAuthentication(QDBusConnection bus, QString actionId = unlockActionId);

    // Available (as touchID) when Polkit answers and knows our action; otherwise unavailable.
    PolicyCheck canEvaluatePolicy() const override;
    // Authorised: returns. Dismissed: userCancel. Refused: authenticationFailed. No Polkit:
    // biometryNotAvailable. The prompt shows the action's message from the policy file: Polkit
    // takes details (such as a message) only from privileged callers.
    void evaluatePolicy(const QString& reason) const override;

private:
    QDBusConnection m_bus;
    QString m_actionId;
};

} // namespace quiventra
