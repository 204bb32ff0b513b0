// Sign-up and sign-in: from logged out to unlocked through the server.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/InputRules.h"
#include "QuiventraKit/engine/KeyChecks.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/VaultStorage.h"
#include "QuiventraKit/model/Base64URL.h"
#include "QuiventraKit/model/Normalize.h"
#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <QTextBoundaryFinder>

namespace quiventra {

namespace {

// Both the status and the code must match; a 403 for another reason stays an ordinary failure.
bool isEmailUnverified(const APIError& error) {
    return error.status() == 403 && error.code() == u"email_unverified";
}

// User-perceived characters, as a person counting the code would.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary gives the position after the next grapheme, and -1 at the end: "ab" yields 1,
    // 2, -1 and counts 2, an empty text counts 0. A letter followed by a combining accent is two
    // QChars but one step.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Only the salt and the settings matter to the derivation.
Account keyedAccount(const QString& salt, const KdfParams& kdf) {
    Account account;
    account.salt = salt;
    account.kdf = kdf;
    return account;
}

} // namespace

QCoro::Task<SignupPolicy> VaultClient::signupPolicy() {
    if (m_configuration.offlineOnly)
        throw VaultError(VaultError::Code::offlineOnly);
    // Copied because the address can change while the request is suspended; the copy is compared
    // with the current one afterwards.
    const QUrl server = m_serverURL;
    const APIClient client(server, m_configuration.session);
    QCoro::Task<SignupPolicy> request = client.signupPolicy();
    const SignupPolicy policy = co_await request;
    // A policy of a server no longer in use is not kept.
    if (m_serverURL == server)
        assign(m_signupPolicyCache, std::optional<SignupPolicy>(policy),
               &VaultClient::signupPolicyCacheChanged);
    co_return policy;
}

// Registers the account and then signs in through completeLogin, deriving the keys once for both
// requests. A default result means the vault is unlocked; mustConfirm means the account exists but
// the server wants the email address confirmed before it lets anyone in.
QCoro::Task<RegisterResult> VaultClient::registerAccount(QString typedEmail, QString password,
                                                         std::optional<QString> inviteCode) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    const QString email = Normalize::email(typedEmail);
    if (!email.contains(u'@') || email.startsWith(u'@') || email.endsWith(u'@'))
        throw VaultError(VaultError::Code::invalidEmail);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    // Takes effect only once a policy has been cached; without one the address goes on to the
    // server as typed, apart from the normalizing.
    if (m_signupPolicyCache && m_signupPolicyCache->emailVerification && !InputRules::isPlainMailbox(email))
        throw VaultError(VaultError::Code::emailNotPlain);

    std::optional<QString> sentInvite;
    // A missing code is treated like an empty one. When normalizing leaves no code, the policy
    // request below is skipped altogether.
    if (const std::optional<QString> code =
            InputRules::normalizedInviteCode(inviteCode.value_or(QString()))) {
        if (characterCount(*code) > maxInviteCodeLength)
            throw VaultError(VaultError::Code::invalidInviteCode);
        QCoro::Task<SignupPolicy> fetching = signupPolicy();
        const SignupPolicy policy = co_await fetching;
        // The state was checked before the await, and another sign-in may have finished while the
        // policy was being fetched.
        if (m_state != State::loggedOut)
            throw VaultError(VaultError::Code::notLoggedIn);
        // With open registration the code is not sent, so the request is the same as one without
        // an invitation.
        if (policy.registration != RegistrationMode::open)
            sentInvite = *code;
    }

    // The same settings and salt go into the derivation, the registration request and
    // completeLogin, which compares them with the account the server returns. They must stay one
    // set of values.
    const KdfParams kdf = KdfParams::defaults();
    const QString salt = Base64URL::encode(VaultCrypto::randomSalt());
    QCoro::Task<VaultCrypto::Subkeys> deriving =
        KeyChecks::derive(std::move(password), keyedAccount(salt, kdf));
    VaultCrypto::Subkeys keys = co_await deriving; // zeroed when this frame ends, on every path
    QString protectedVaultKey;
    {
        // The vault key exists in clear only inside this block. The server receives it sealed
        // under the password's kek, and completeLogin gets it back by opening the sealed copy in
        // the login reply, so nothing is lost by wiping it here.
        SecretBytes vaultKey = VaultCrypto::generateVaultKey();
        protectedVaultKey = VaultCrypto::seal(keys.kek, vaultKey.view(), AD::vaultKey);
        vaultKey.wipe();
    }

    respectBackoff(RequestScope::auth);
    const APIClient client(m_serverURL, m_configuration.session);
    RegisterResponse reply;
    try {
        QCoro::Task<RegisterResponse> request = client.registerAccount(
            email, Base64URL::encode(keys.authKey.view()), salt, kdf, protectedVaultKey, sentInvite);
        reply = co_await request;
    } catch (const APIError& error) {
        noteBackoff(error, RequestScope::auth);
        throw;
    }
    // A server that says nothing about a confirmation mail is taken to have sent one.
    const bool emailSent = reply.emailVerification ? reply.emailVerification->emailSent : true;

    // A flag instead of a return in the handler, so that the confirmation path also reaches the
    // wipes below.
    bool mustConfirm = false;
    try {
        QCoro::Task<> signingIn =
            completeLogin(email, keys.authKey, keys.kek, std::nullopt, kdf, salt, emailSent);
        co_await signingIn;
    } catch (const APIError& error) {
        // The confirmation result is given only when completeLogin has stored a pending
        // confirmation to continue from; an unverified reply without a challenge is passed on as
        // an error.
        if (!isEmailUnverified(error) || !m_pendingVerification)
            throw;
        mustConfirm = true;
    }
    keys.authKey.wipe();
    keys.kek.wipe();
    if (mustConfirm)
        co_return RegisterResult{true, emailSent};
    co_return RegisterResult{};
}

// Asks the server for the account's salt and settings first, since the keys cannot be derived
// without them, then leaves the login itself to completeLogin. The password is moved into the
// derivation and never sent; the server sees only the derived authKey.
QCoro::Task<> VaultClient::login(QString typedEmail, QString password, std::optional<QString> totpCode) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    const QString email = Normalize::email(typedEmail);
    if (!email.contains(u'@'))
        throw VaultError(VaultError::Code::invalidEmail);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    respectBackoff(RequestScope::auth);

    const APIClient client(m_serverURL, m_configuration.session);
    PreloginResponse prelogin;
    try {
        QCoro::Task<PreloginResponse> request = client.prelogin(email);
        prelogin = co_await request;
    } catch (const APIError& error) {
        noteBackoff(error, RequestScope::auth);
        throw;
    }
    // Settings outside the allowed range stop the sign-in before any derivation.
    VaultCrypto::assertKdfAllowed(prelogin.kdf);
    // Decoded only to check its form and length. The derivation gets the encoded text, which is
    // also what completeLogin compares with the login reply.
    QByteArray salt;
    try {
        salt = Base64URL::decode(prelogin.salt);
    } catch (const CryptoError&) {
        throw VaultError(VaultError::Code::inconsistentServerData);
    }
    if (salt.size() != VaultCrypto::saltBytes)
        throw VaultError(VaultError::Code::inconsistentServerData);

    QCoro::Task<VaultCrypto::Subkeys> deriving =
        KeyChecks::derive(std::move(password), keyedAccount(prelogin.salt, prelogin.kdf));
    VaultCrypto::Subkeys keys = co_await deriving; // zeroed when this frame ends, on every path

    // A blank code counts as none: " 123456 " is sent as "123456", while a field holding only
    // spaces sends no code.
    std::optional<QString> code;
    if (totpCode) {
        const QString trimmed = totpCode->trimmed();
        if (!trimmed.isEmpty())
            code = trimmed;
    }
    // The state may have changed during the two awaits above; completeLogin checks it again before
    // it sends anything.
    QCoro::Task<> signingIn =
        completeLogin(email, keys.authKey, keys.kek, code, prelogin.kdf, prelogin.salt, true);
    co_await signingIn;
    keys.authKey.wipe();
    keys.kek.wipe();
}

// Turns derived keys into an unlocked session, or into a pending confirmation if the server asks
// for one. authKey and kek are references that are read after suspension points, so the caller
// must keep both alive until the task has ended; login and registerAccount do so by awaiting it
// from the frame that owns them.
QCoro::Task<> VaultClient::completeLogin(QString email, const SecretBytes& authKey, const SecretBytes& kek,
                                         std::optional<QString> totpCode, KdfParams expectedKdf,
                                         QString expectedSalt, bool emailSent) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    respectBackoff(RequestScope::auth);

    const APIClient client(m_serverURL, m_configuration.session);
    std::optional<LoginResponse> reply;
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and handling it may need to await a sign-out.
    std::optional<APIError> failure;
    try {
        QCoro::Task<LoginResponse> request =
            client.login(email, Base64URL::encode(authKey.view()), m_configuration.deviceName,
                         m_configuration.deviceType, totpCode);
        reply = co_await request;
    } catch (const APIError& error) {
        failure = error;
    }

    if (failure) {
        noteBackoff(*failure, RequestScope::auth);
        if (!isEmailUnverified(*failure))
            throw *failure;
        // A challenge that arrives after the client has left the logged-out state is not stored,
        // but the error is still thrown.
        if (failure->verification() && m_state == State::loggedOut) {
            const EmailVerificationChallenge& challenge = *failure->verification();
            const std::optional<QString> old =
                beginVerification(challenge.token, challenge.resendAfterSeconds, email, authKey, kek,
                                  expectedKdf, expectedSalt, emailSent);
            // The replaced token is ended on the server. If the server handed out the same token
            // again, signing it out would end the confirmation just stored.
            if (old && *old != challenge.token) {
                QCoro::Task<> signingOut =
                    signOutQuietly(APIClient(m_serverURL, m_configuration.session), *old);
                co_await signingOut;
            }
        }
        // The verification token never leaves the engine.
        APIError withoutChallenge = *failure;
        withoutChallenge.setVerification(std::nullopt);
        throw withoutChallenge;
    }

    const LoginResponse& signedIn = *reply;
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    VaultCrypto::assertKdfAllowed(signedIn.account.kdf);
    // The reply must describe the very derivation that produced kek. These values are cached with
    // the account and unlock derives from them later, so a different salt or setting would make
    // the correct password fail on this device.
    if (!(signedIn.account.kdf == expectedKdf) || signedIn.account.salt != expectedSalt)
        throw VaultError(VaultError::Code::inconsistentServerData);
    SecretBytes vaultKey;
    try {
        vaultKey = VaultCrypto::open(kek, signedIn.account.protectedVaultKey, AD::vaultKey);
    } catch (const CryptoError&) {
        // Not reported as a wrong password: the server has already accepted authKey, so a sealed
        // key that kek cannot open means its data does not fit together.
        throw VaultError(VaultError::Code::inconsistentServerData);
    }
    if (vaultKey.size() != VaultCrypto::keyBytes)
        throw VaultError(VaultError::Code::inconsistentServerData);

    // A completed sign-in ends any pending confirmation.
    const std::optional<QString> oldVerification = takeVerification();
    CachedVault snapshot(m_serverURL.toString(), signedIn.account);
    // Sealing needs vaultKey, which is moved into the client further down, so this has to come
    // first. finishUnlock opens the sealed token again with the same key and account ID.
    snapshot.sealedSession = KeyChecks::sealSession(signedIn.token, vaultKey, signedIn.account.id);
    // The cache must be in place before rememberSessionToken, which clears the plain token from
    // it, and both must precede the save below.
    m_cache = std::move(snapshot);
    rememberSessionToken(signedIn.token, signedIn.account.id);

    assign(m_account, std::optional<Account>(signedIn.account), &VaultClient::accountChanged);
    m_vaultKey = std::move(vaultKey);
    m_token = signedIn.token;
    assign(m_needsSignIn, false, &VaultClient::needsSignInChanged);
    assign(m_signedOutMessage, std::nullopt, &VaultClient::signedOutMessageChanged);
    assign(m_suspiciousItemIDs, QStringList(), &VaultClient::suspiciousItemIDsChanged);
    assign(m_items, QList<VaultItem>(), &VaultClient::itemsChanged);
    assign(m_folders, QList<VaultFolder>(), &VaultClient::foldersChanged);
    assign(m_vaults, QList<Vault>{Vault::defaultVault()}, &VaultClient::vaultsChanged);
    assign(m_unreadableCount, 0, &VaultClient::unreadableCountChanged);
    assign(m_lastSyncAt, std::nullopt, &VaultClient::lastSyncAtChanged);
    assign(m_isBiometricUnlockEnabled, m_configuration.biometrics->hasKey(signedIn.account.id),
           &VaultClient::isBiometricUnlockEnabledChanged);
    std::optional<int> lowCodes;
    // Only a count at or below the threshold is kept. A higher count, or none in the reply, leaves
    // the value empty and so clears an earlier warning.
    if (signedIn.recoveryCodesRemaining && *signedIn.recoveryCodesRemaining <= recoveryCodeWarningThreshold)
        lowCodes = int(*signedIn.recoveryCodesRemaining);
    assign(m_recoveryCodesRemaining, lowCodes, &VaultClient::recoveryCodesRemainingChanged);
    if (!m_configuration.offlineOnly) {
        try {
            m_configuration.storage->save(*m_cache);
        } catch (const std::exception&) {
            // Signed in all the same; the first sync saves the snapshot again.
        }
    }
    // Changed last, so whoever reacts to stateChanged finds the account, key, token and emptied
    // model already set.
    assign(m_state, State::unlocked, &VaultClient::stateChanged);

    // Left until the vault is unlocked, so ending the old confirmation on the server does not hold
    // up the sign-in.
    if (oldVerification) {
        QCoro::Task<> signingOut =
            signOutQuietly(APIClient(m_serverURL, m_configuration.session), *oldVerification);
        co_await signingOut;
    }
    QCoro::Task<> syncing = syncAfterSignIn();
    co_await syncing;
}

QCoro::Task<> VaultClient::syncAfterSignIn() {
    // The sign-in stands whatever the first sync meets. The engine cannot sync yet: the model stays
    // as signing in left it (the default vault, no items) until it can.
    co_return;
}

void VaultClient::rememberSessionToken(const QString& token, const QString& accountID) {
    // A token the store refuses lives on in memory and in the sealed session only: the snapshot
    // never keeps it in clear.
    m_configuration.tokens->save(token, accountID);
    if (m_cache)
        m_cache->sessionToken.reset();
}

// Starts a pending confirmation and returns the token of the one it replaces, if there was one.
// The caller has to sign that token out, as nothing is sent from here.
std::optional<QString> VaultClient::beginVerification(const QString& token, qint64 resendAfterSeconds,
                                                      const QString& email, const SecretBytes& authKey,
                                                      const SecretBytes& kek, const KdfParams& expectedKdf,
                                                      const QString& expectedSalt, bool emailSent) {
    const QDateTime now = m_clocks.wallClock();
    auto session = std::make_shared<VerificationSession>();
    session->token = token;
    session->email = email;
    // The session needs key copies of its own: the callers' keys are zeroed once their frames end,
    // while the confirmation goes on.
    session->authKey = authKey.clone();
    session->kek = kek.clone();
    session->expectedKdfAlg = expectedKdf.alg;
    session->expectedOpslimit = expectedKdf.opslimit;
    session->expectedMemlimit = expectedKdf.memlimit;
    session->expectedSalt = expectedSalt;
    // The lifetime is in seconds and addMSecs counts milliseconds, hence the factor of 1000.
    session->expiresAt = now.addMSecs(qint64(VaultLimits::verificationSessionLifetime * 1000));

    // Taken before m_verification is overwritten; afterwards the old token would be gone.
    std::optional<QString> old = takeVerification();
    const QDateTime expiresAt = session->expiresAt;
    m_verification = std::move(session);
    // Holds only what may be shown, without token or keys. With a resend delay of 60, resending
    // opens one minute after now.
    assign(m_pendingVerification,
           std::optional<PendingVerification>(
               PendingVerification{email, now.addSecs(resendAfterSeconds), expiresAt, emailSent}),
           &VaultClient::pendingVerificationChanged);
    return old;
}

} // namespace quiventra
