// The sign-in and sign-up of the sign-in screen: the checks before anything is sent, the engine's call
// and the table that turns each outcome into what the screen shows.
#include "App/screens/auth/AuthModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Normalize.h"

#include <QPointer>

namespace quiventra {

namespace {

bool isUnlocked(const VaultClient& vault) {
    return vault.state() == VaultClient::State::unlocked;
}

} // namespace

void AuthModel::confirmationVerified(AppModel& app) {
    if (isUnlocked(app.vault()))
        app.didUnlock(true);
}

void AuthModel::submit() {
    if (!canSubmit())
        return;
    setError(std::nullopt);
    const std::optional<QUrl> server = parsedServer();
    if (!server) {
        setError(ServerAddress::serverAddressProblem(m_serverText)
                     .value_or(QStringLiteral("The server address is not valid.")));
        assign(m_showServer, true);
        return;
    }
    const bool creating = m_mode == Mode::create;
    if (creating) {
        if (GraphemeClusters::split(m_password).size() < minimumPasswordLength) {
            setError(QStringLiteral("Use at least %1 characters for your master password.")
                         .arg(minimumPasswordLength));
            return;
        }
        if (Normalize::password(m_confirm) != Normalize::password(m_password)) {
            setError(QStringLiteral("The two passwords do not match."));
            return;
        }
    }
    assign(m_busy, true);
    emit focusRequested(Field::none);
    signIn(*server, creating);
}

QCoro::Task<> AuthModel::signIn(QUrl server, bool creating) {
    QPointer<AuthModel> self(this);
    AppModel& app = m_app;
    VaultClient& vault = app.vault();
    std::exception_ptr failure;
    try {
        vault.setServerURL(server);
        app.settings().setServerURL(server);
        if (creating) {
            const std::optional<QString> invite = needsInvite() ? std::optional(m_inviteCode) : std::nullopt;
            QCoro::Task<RegisterResult> registering = m_account.registerAccount(m_email, m_password, invite);
            const RegisterResult result = co_await registering;
            if (!result.emailVerificationRequired && isUnlocked(vault))
                app.didUnlock(true);
            if (!self)
                co_return;
            if (!result.emailVerificationRequired) {
                clearSecrets();
            } else if (vault.pendingVerification()) {
                clearSecrets();
                setError(std::nullopt);
                showConfirmation();
            } else {
                // Nothing to confirm against: the user signs in to get a new code.
                setError(VaultError(VaultError::Code::noPendingVerification).errorDescription());
            }
        } else {
            const std::optional<QString> code = m_needsCode ? std::optional(m_code) : std::nullopt;
            QCoro::Task<> signingIn = m_account.login(m_email, m_password, code);
            co_await signingIn;
            if (isUnlocked(vault))
                app.didUnlock(true);
            if (!self)
                co_return;
            clearSecrets();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        failed(failure, creating);
    assign(m_busy, false);
}

void AuthModel::failed(const std::exception_ptr& error, bool creating) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& refusal) {
        const QString& code = refusal.code();
        // Create mode has no code field: there the request falls through to the error line.
        if (code == u"two_factor_required" && !creating) {
            assign(m_needsCode, true);
            emit focusRequested(Field::code);
            return;
        }
        if (refusal.status() == 403 && code == u"email_unverified" && m_app.vault().pendingVerification()) {
            clearSecrets();
            setError(std::nullopt);
            showConfirmation();
            return;
        }
        if (code == u"invite_required" || code == u"invite_invalid") {
            m_inviteDemanded = true;
            setError(AppModel::message(error));
            emit changed();
            emit focusRequested(Field::invite);
            return;
        }
        if (code == u"registration_closed") {
            const bool verifies = m_policy && m_policy->emailVerification;
            assign(m_policy, std::optional<SignupPolicy>(SignupPolicy{RegistrationMode::closed, verifies}));
            return;
        }
        setError(AppModel::message(error));
    } catch (...) {
        setError(AppModel::message(error));
    }
}

} // namespace quiventra
