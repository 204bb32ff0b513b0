// The server address of the sign-in screen and the sign-up policy loaded for it: the engine follows
// the typed address once it has stayed the same for a moment, and only while nobody is signing in.
#include "App/screens/auth/AuthModel.h"

#include "App/model/AppModel.h"
#include "App/model/Operation.h"
#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

void AuthModel::setServerText(QString text) {
    if (text == m_serverText)
        return;
    m_serverText = std::move(text);
    emit changed();
    // Edits that leave the parsed address as it was (a trailing "/", spaces) start nothing.
    if (parsedServer() != m_policyKey)
        restartPolicyLoad();
}

// A new run for the parsed address; the run before it stops at its next step.
void AuthModel::restartPolicyLoad() {
    m_policyKey = parsedServer();
    const int run = ++m_policyRun;
    m_policyWait.reset();
    if (!m_policyKey)
        return; // the policy and the engine keep what they have
    if (*m_policyKey == m_app.vault().serverURL()) {
        continuePolicyLoad(run);
        return;
    }
    m_policyWait = m_timers.startSingleShot(policyDelay, [this, run] { continuePolicyLoad(run); });
}

void AuthModel::continuePolicyLoad(int run) {
    if (run != m_policyRun)
        return;
    VaultClient& vault = m_app.vault();
    // Never re-point the engine under a sign-in, a signed-in vault or a confirmation.
    if (vault.state() != VaultClient::State::loggedOut || m_confirmation || m_busy)
        return;
    try {
        m_app.previewServerURL(*m_policyKey);
    } catch (...) {
        return;
    }
    loadPolicy(run);
}

QCoro::Task<> AuthModel::loadPolicy(int run) {
    const std::optional<OperationResult<SignupPolicy>> loaded =
        co_await guarded(this, m_app.vault().signupPolicy());
    if (!loaded || run != m_policyRun)
        co_return;
    // A server that cannot tell is treated as an open one; nothing is shown.
    policyLoaded(loaded->value);
}

void AuthModel::policyLoaded(std::optional<SignupPolicy> policy) {
    m_policy = policy;
    m_inviteDemanded = false;
    if (!policy || policy->registration != RegistrationMode::invite)
        m_inviteCode.clear();
    emit changed();
}

} // namespace quiventra
