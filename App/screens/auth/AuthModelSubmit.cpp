// The sign-in and sign-up of the sign-in screen: the checks before anything is sent, the engine's call
// and the table that turns each outcome into what the screen shows.
#include "App/screens/auth/AuthModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "App/model/ErrorText.h"
#include "App/model/Operation.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Normalize.h"

namespace quiventra {

namespace {

bool isUnlocked(const VaultClient& vault) {
    return vault.state() == VaultClient::State::unlocked;
}

// The app moves to the server, then the account is made there; a vault that opened at once is told to
// the app. All of it runs also when the screen went away meanwhile (signing in replaces it).
QCoro::Task<RegisterResult> createAccount(QPointer<AppModel> app, AuthModel::Account account, QUrl server,
                                          QString email, QString password, std::optional<QString> invite) {
    app->setServerURL(server);
    QCoro::Task<RegisterResult> registering =
        account.registerAccount(std::move(email), std::move(password), std::move(invite));
    const RegisterResult result = co_await registering;
    if (app && !result.emailVerificationRequired && isUnlocked(app->vault()))
        app->didUnlock(true);
    co_return result;
}

// The app moves to the server, then signs in there and is told of the vault that opened; also when
// the screen went away meanwhile.
QCoro::Task<> signInAccount(QPointer<AppModel> app, AuthModel::Account account, QUrl server, QString email,
                            QString password, std::optional<QString> code) {
    app->setServerURL(server);
    QCoro::Task<> signingIn = account.login(std::move(email), std::move(password), std::move(code));
    co_await signingIn;
    if (app && isUnlocked(app->vault()))
        app->didUnlock(true);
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
    if (creating) {
        const std::optional<QString> invite = needsInvite() ? std::optional(m_inviteCode) : std::nullopt;
        const std::optional<OperationResult<RegisterResult>> created =
            co_await guarded(this, createAccount(&m_app, m_account, server, m_email, m_password, invite));
        if (!created)
            co_return;
        if (!created->succeeded()) {
            failed(created->failure, true);
        } else if (!created->value->emailVerificationRequired) {
            clearSecrets();
        } else if (m_app.vault().pendingVerification()) {
            clearSecrets();
            setError(std::nullopt);
            showConfirmation();
        } else {
            // Nothing to confirm against: the user signs in to get a new code.
            setError(VaultError(VaultError::Code::noPendingVerification).errorDescription());
        }
    } else {
        const std::optional<QString> code = m_needsCode ? std::optional(m_code) : std::nullopt;
        const std::optional<OperationResult<void>> signedIn =
            co_await guarded(this, signInAccount(&m_app, m_account, server, m_email, m_password, code));
        if (!signedIn)
            co_return;
        if (signedIn->succeeded())
            clearSecrets();
        else
            failed(signedIn->failure, false);
    }
    assign(m_busy, false);
}

void AuthModel::failed(const std::exception_ptr& error, bool creating) {
    if (const std::optional<APIError> refusal = ErrorText::failureAs<APIError>(error)) {
        const QString& code = refusal->code();
        // Create mode has no code field: there the request falls through to the error line.
        if (code == u"two_factor_required" && !creating) {
            assign(m_needsCode, true);
            emit focusRequested(Field::code);
            return;
        }
        if (refusal->status() == 403 && code == u"email_unverified" && m_app.vault().pendingVerification()) {
            clearSecrets();
            setError(std::nullopt);
            showConfirmation();
            return;
        }
        if (code == u"invite_required" || code == u"invite_invalid") {
            m_inviteDemanded = true;
            setError(ErrorText::message(error));
            emit changed();
            emit focusRequested(Field::invite);
            return;
        }
        if (code == u"registration_closed") {
            const bool verifies = m_policy && m_policy->emailVerification;
            assign(m_policy, std::optional<SignupPolicy>(SignupPolicy{RegistrationMode::closed, verifies}));
            return;
        }
    }
    setError(ErrorText::message(error));
}

} // namespace quiventra
