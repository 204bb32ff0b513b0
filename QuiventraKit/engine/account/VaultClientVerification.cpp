// E-mail confirmation: the code the server mailed, a new code, and giving up. The engine stays
// logged out throughout; a confirmed address ends in the sign-in the confirmation interrupted.
//
// Every continuation compares the pending session by identity with the one it started with, so an
// operation whose confirmation was ended or replaced meanwhile touches neither the new one nor the
// stale keys.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/InputRules.h"

#include <cmath>

namespace quiventra {

std::shared_ptr<VaultClient::VerificationSession> VaultClient::requireVerification() {
    if (!m_verification || m_state != State::loggedOut)
        throw VaultError(VaultError::Code::noPendingVerification);
    if (m_verification->expiresAt > m_clocks.wallClock())
        return m_verification;
    takeVerification(); // the token lapses on the server by itself
    throw VaultError(VaultError::Code::verificationExpired);
}

QCoro::Task<> VaultClient::verifyEmail(QString typedCode) {
    const std::shared_ptr<VerificationSession> session = requireVerification();
    const std::optional<QString> code = InputRules::normalizedVerificationCode(typedCode);
    if (!code)
        throw VaultError(VaultError::Code::invalidVerificationCode);

    const APIClient client = serverClient();
    const Attempt<void> sent = co_await attempt(whileAlive(this, client.verifyEmail(session->token, *code)));
    if (const std::optional<APIError>& failure = sent.failure) {
        // Any 401 means the verification token is no longer good; a wrong code keeps it pending.
        if (failure->status() != 401)
            throw *failure;
        if (m_verification == session)
            takeVerification();
        throw VaultError(VaultError::Code::verificationExpired);
    }
    if (m_verification != session || m_state != State::loggedOut) {
        session->authKey.wipe();
        session->kek.wipe();
        throw VaultError(VaultError::Code::verificationExpired);
    }

    // The address is confirmed: the confirmation ends here whatever the sign-in meets.
    m_verification.reset();
    assign(m_pendingVerification, std::nullopt, &VaultClient::pendingVerificationChanged);
    std::optional<QString> signInFailure;
    try {
        const KdfParams expectedKdf{session->expectedKdfAlg, session->expectedOpslimit,
                                    session->expectedMemlimit};
        QCoro::Task<> signingIn = completeLogin(session->email, session->authKey, session->kek, std::nullopt,
                                                expectedKdf, session->expectedSalt, true);
        co_await signingIn;
    } catch (const LocalizedError& error) {
        signInFailure = error.errorDescription();
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        signInFailure = QString();
    }
    session->authKey.wipe();
    session->kek.wipe();
    if (signInFailure) {
        throw VaultError::emailConfirmedSignInFailed(
            signInFailure->isEmpty() ? QStringLiteral("Something went wrong.") : *signInFailure);
    }
}

QCoro::Task<PendingVerification> VaultClient::resendVerificationEmail() {
    const std::shared_ptr<VerificationSession> session = requireVerification();

    const APIClient client = serverClient();
    const Attempt<ResendVerificationResponse> sent =
        co_await attempt(whileAlive(this, client.resendVerificationEmail(session->token)));
    const bool stillPending = m_verification == session && m_pendingVerification;
    if (const std::optional<APIError>& failure = sent.failure) {
        if (failure->status() == 401) {
            if (m_verification == session)
                takeVerification();
            throw VaultError(VaultError::Code::verificationExpired);
        }
        if (const std::optional<double> wait = failure->retryAfter();
            wait && std::isfinite(*wait) && stillPending) {
            PendingVerification updated = *m_pendingVerification;
            updated.resendAvailableAt = m_clocks.wallClock().addMSecs(qint64(std::ceil(*wait * 1000.0)));
            assign(m_pendingVerification, std::optional<PendingVerification>(updated),
                   &VaultClient::pendingVerificationChanged);
        }
        throw *failure;
    }
    if (!stillPending)
        throw VaultError(VaultError::Code::noPendingVerification);

    // The new code's lifetime is the server's business: the session keeps its own expiry.
    PendingVerification updated = *m_pendingVerification;
    updated.resendAvailableAt =
        m_clocks.wallClock().addSecs(std::max<qint64>(sent.value->resendAfterSeconds, 0));
    updated.emailSent = true;
    assign(m_pendingVerification, std::optional<PendingVerification>(updated),
           &VaultClient::pendingVerificationChanged);
    co_return updated;
}

QCoro::Task<> VaultClient::cancelVerification() {
    const std::optional<QString> token = takeVerification();
    if (!token)
        co_return;
    QCoro::Task<> signingOut = whileAlive(this, signOutQuietly(serverClient(), *token));
    co_await signingOut;
}

} // namespace quiventra
