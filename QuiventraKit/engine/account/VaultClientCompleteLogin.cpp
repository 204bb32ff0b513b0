// The last step of sign-up, sign-in and e-mail confirmation: the server's sign-in, then either a
// pending confirmation or an unlocked engine with a fresh snapshot.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/security/SessionTokenStore.h"

namespace quiventra {

// The caller must have derived authKey and kek with expectedKdf and expectedSalt. Only authKey
// goes to the server; kek opens the vault key here. Both are references held across waits, so the
// caller keeps them alive, and does not wipe them, until this task has finished.
QCoro::Task<> VaultClient::completeLogin(QString email, const SecretBytes& authKey, const SecretBytes& kek,
                                         std::optional<QString> totpCode, KdfParams expectedKdf,
                                         QString expectedSalt, bool emailSent) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);

    const APIClient client = serverClient();
    QCoro::Task<LoginResponse> request = throttled<LoginResponse>(RequestScope::auth, [&] {
        return client.login(email, Base64URL::encode(authKey.view()), m_configuration.deviceName,
                            m_configuration.deviceType, totpCode);
    });
    const Attempt<LoginResponse> sent = co_await attempt(std::move(request));

    if (const std::optional<APIError>& failure = sent.failure) {
        if (!failure->isEmailUnverified())
            throw *failure;
        // Another sign-in may have finished during the request; then no confirmation is begun, but
        // the caller still gets the error.
        if (failure->verification() && m_state == State::loggedOut) {
            const EmailVerificationChallenge& challenge = *failure->verification();
            const std::optional<QString> old =
                beginVerification(challenge.token, challenge.resendAfterSeconds, email, authKey, kek,
                                  expectedKdf, expectedSalt, emailSent);
            // The replaced confirmation's token is signed out, except when the server handed out
            // the same one again: signing that out would end the confirmation just begun.
            if (old && *old != challenge.token) {
                QCoro::Task<> signingOut = whileAlive(this, signOutQuietly(serverClient(), *old));
                co_await signingOut;
            }
        }
        // The verification token never leaves the engine.
        APIError withoutChallenge = *failure;
        withoutChallenge.setVerification(std::nullopt);
        throw withoutChallenge;
    }

    const LoginResponse& signedIn = *sent.value;
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    VaultCrypto::assertKdfAllowed(signedIn.account.kdf);
    // The account must name the very salt and settings the keys came from; otherwise keys derived
    // later from this account record would differ from the ones held here.
    if (!(signedIn.account.kdf == expectedKdf) || signedIn.account.salt != expectedSalt)
        throw VaultError(VaultError::Code::inconsistentServerData);
    SecretBytes vaultKey;
    try {
        vaultKey = VaultCrypto::open(kek, signedIn.account.protectedVaultKey, AD::vaultKey);
    } catch (const CryptoError&) {
        // The server has just accepted the authKey derived together with this kek, so a vault key
        // that does not open is reported as bad server data, not as a wrong password.
        throw VaultError(VaultError::Code::inconsistentServerData);
    }
    if (vaultKey.size() != VaultCrypto::keyBytes)
        throw VaultError(VaultError::Code::inconsistentServerData);
    const QString sealedSession = KeyChecks::sealSession(signedIn.token, vaultKey, signedIn.account.id);

    // The keyring may ask the user, or never answer, before it keeps the token; the engine waits
    // without holding its thread. A token the store refused lives on in memory and in the sealed
    // session, from which unlocking recovers it.
    QCoro::Task<bool> keeping =
        whileAlive(this, m_configuration.tokens->save(signedIn.token, signedIn.account.id));
    co_await keeping;
    QCoro::Task<bool> asking =
        whileAlive(this, hasKeyInBackground(m_configuration.biometrics, signedIn.account.id));
    const bool hasBiometricKey = co_await asking;
    // The state is checked again because both waits above let other operations run. None of the
    // engine's account fields has been changed yet, so it is enough to sign the new token out,
    // without waiting for that, and refuse.
    if (m_state != State::loggedOut) {
        signOutQuietly(client, signedIn.token);
        throw VaultError(VaultError::Code::notLoggedIn);
    }

    // A completed sign-in ends any pending confirmation.
    const std::optional<QString> oldVerification = takeVerification();
    CachedVault snapshot(m_serverURL.toString(), signedIn.account);
    snapshot.sealedSession = sealedSession;
    m_cache = std::move(snapshot); // the token never in clear

    // There is no co_await between the last state check and the change to unlocked, so no other
    // coroutine on this thread can slip in between. The lists are reset to empty, with the default
    // vault alone, so that nothing of an earlier account shows before the first sync.
    assign(m_account, std::optional<Account>(signedIn.account), &VaultClient::accountChanged);
    m_vaultKey = std::move(vaultKey);
    m_token = signedIn.token;
    m_signOutToken = signedIn.token;
    assign(m_needsSignIn, false, &VaultClient::needsSignInChanged);
    assign(m_signedOutMessage, std::nullopt, &VaultClient::signedOutMessageChanged);
    assign(m_suspiciousItemIDs, QStringList(), &VaultClient::suspiciousItemIDsChanged);
    publishItems({}, ItemChanges::reset);
    assign(m_folders, QList<VaultFolder>(), &VaultClient::foldersChanged);
    assign(m_vaults, QList<Vault>{Vault::defaultVault()}, &VaultClient::vaultsChanged);
    assign(m_unreadableCount, 0, &VaultClient::unreadableCountChanged);
    assign(m_lastSyncAt, std::nullopt, &VaultClient::lastSyncAtChanged);
    assign(m_isBiometricUnlockEnabled, hasBiometricKey, &VaultClient::isBiometricUnlockEnabledChanged);
    // Set only when the server reports a count at or below the threshold; in every other case the
    // nullopt clears an earlier warning.
    std::optional<int> lowCodes;
    if (signedIn.recoveryCodesRemaining && *signedIn.recoveryCodesRemaining <= recoveryCodeWarningThreshold)
        lowCodes = int(*signedIn.recoveryCodesRemaining);
    assign(m_recoveryCodesRemaining, lowCodes, &VaultClient::recoveryCodesRemainingChanged);
    saveCache(); // signed in even when it fails; the first sync saves the snapshot again
    // Comes after the other fields, so a listener to stateChanged finds the account, key and token
    // already in place.
    assign(m_state, State::unlocked, &VaultClient::stateChanged);

    if (oldVerification) {
        QCoro::Task<> signingOut = whileAlive(this, signOutQuietly(serverClient(), *oldVerification));
        co_await signingOut;
    }
    // Awaited, so the caller's sign-in ends only after the first sync has succeeded or failed.
    // EngineGone alone is passed on, since it concerns the client itself and not the sync.
    try {
        QCoro::Task<SyncResult> syncing = sync();
        co_await syncing;
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        // The sign-in stands whatever the first sync meets.
    }
}

// Replaces any pending confirmation and returns the old one's token, if there was one. It makes no
// server call itself: signing the old token out is left to the caller.
std::optional<QString> VaultClient::beginVerification(const QString& token, qint64 resendAfterSeconds,
                                                      const QString& email, const SecretBytes& authKey,
                                                      const SecretBytes& kek, const KdfParams& expectedKdf,
                                                      const QString& expectedSalt, bool emailSent) {
    const QDateTime now = m_clocks.wallClock();
    auto session = std::make_shared<VerificationSession>();
    session->token = token;
    session->email = email;
    // Cloned because the callers wipe their own keys as soon as completeLogin returns, while
    // verifyEmail needs these later for the interrupted sign-in.
    session->authKey = authKey.clone();
    session->kek = kek.clone();
    session->expectedKdfAlg = expectedKdf.alg;
    session->expectedOpslimit = expectedKdf.opslimit;
    session->expectedMemlimit = expectedKdf.memlimit;
    session->expectedSalt = expectedSalt;
    // Counted from this device's clock with a fixed lifetime in seconds, times 1000 for
    // milliseconds; requireVerification compares it with the same clock.
    session->expiresAt = now.addMSecs(qint64(VaultLimits::verificationSessionLifetime * 1000));

    // Must come before the new session is stored, or it would take that one out instead. The
    // expiry is copied next because the move leaves session null.
    std::optional<QString> old = takeVerification();
    const QDateTime expiresAt = session->expiresAt;
    m_verification = std::move(session);
    // The screens get only the address, the times and the mail flag; the token and keys stay in
    // the session.
    assign(m_pendingVerification,
           std::optional<PendingVerification>(
               PendingVerification{email, now.addSecs(resendAfterSeconds), expiresAt, emailSent}),
           &VaultClient::pendingVerificationChanged);
    return old;
}

} // namespace quiventra
