// Sign-up and sign-in: the checks of what was typed, the sign-up policy and the key derivation before
// the shared last step.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/InputRules.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/model/Normalize.h"

#include <QTextBoundaryFinder>

namespace quiventra {

namespace {

// User-perceived characters, as a person counting the code would.
qsizetype characterCount(const QString& text) {
    // An "e" followed by a combining accent is two QChars but counts as 1. The finder starts at 0
    // and returns -1 past the end, so an empty text counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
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
    // Copied before the wait, because the server may be changed while the request runs. The caller
    // gets the answer even then; only the cache is left alone.
    const QUrl server = m_serverURL;
    const APIClient client(server, m_configuration.session);
    QCoro::Task<SignupPolicy> request = whileAlive(this, client.signupPolicy());
    const SignupPolicy policy = co_await request;
    // A policy of a server no longer in use is not kept.
    if (m_serverURL == server)
        assign(m_signupPolicyCache, std::optional<SignupPolicy>(policy),
               &VaultClient::signupPolicyCacheChanged);
    co_return policy;
}

// Derives the keys on the device, registers with a sealed vault key and goes straight on to
// completeLogin. An address that still needs confirming is a normal result here, not an error.
QCoro::Task<RegisterResult> VaultClient::registerAccount(QString typedEmail, QString password,
                                                         std::optional<QString> inviteCode) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    const QString email = Normalize::email(typedEmail);
    // "a@b" passes, while "ab", "@b" and "a@" are refused.
    if (!email.contains(u'@') || email.startsWith(u'@') || email.endsWith(u'@'))
        throw VaultError(VaultError::Code::invalidEmail);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    // Applies only when a policy is already cached; without one this check is skipped rather than
    // fetching the policy for it.
    if (m_signupPolicyCache && m_signupPolicyCache->emailVerification && !InputRules::isPlainMailbox(email))
        throw VaultError(VaultError::Code::emailNotPlain);

    // Stays empty when no code was typed, and also when the server's registration is open. The
    // policy is fetched anew for this instead of read from the cache, and the wait makes a second
    // state check necessary.
    std::optional<QString> sentInvite;
    if (const std::optional<QString> code =
            InputRules::normalizedInviteCode(inviteCode.value_or(QString()))) {
        if (characterCount(*code) > maxInviteCodeLength)
            throw VaultError(VaultError::Code::invalidInviteCode);
        QCoro::Task<SignupPolicy> fetching = signupPolicy();
        const SignupPolicy policy = co_await fetching;
        if (m_state != State::loggedOut)
            throw VaultError(VaultError::Code::notLoggedIn);
        if (policy.registration != RegistrationMode::open)
            sentInvite = *code;
    }

    const KdfParams kdf = KdfParams::defaults();
    const QString salt = Base64URL::encode(VaultCrypto::randomSalt());
    QCoro::Task<VaultCrypto::Subkeys> deriving =
        whileAlive(this, KeyChecks::derive(std::move(password), keyedAccount(salt, kdf)));
    VaultCrypto::Subkeys keys = co_await deriving; // zeroed when this frame ends, on every path
    QString protectedVaultKey;
    {
        // The vault key leaves this block only sealed under kek. completeLogin later opens it
        // again from the account the server returns, so no plain copy has to wait for the replies.
        SecretBytes vaultKey = VaultCrypto::generateVaultKey();
        protectedVaultKey = VaultCrypto::seal(keys.kek, vaultKey.view(), AD::vaultKey);
        vaultKey.wipe();
    }

    const APIClient client = serverClient();
    QCoro::Task<RegisterResponse> request = throttled<RegisterResponse>(RequestScope::auth, [&] {
        return client.registerAccount(email, Base64URL::encode(keys.authKey.view()), salt, kdf,
                                      protectedVaultKey, sentInvite);
    });
    const RegisterResponse reply = co_await request;
    // A server that says nothing about a confirmation mail is taken to have sent one.
    const bool emailSent = reply.emailVerification ? reply.emailVerification->emailSent : true;

    QCoro::Task<> signingIn =
        completeLogin(email, keys.authKey, keys.kek, std::nullopt, kdf, salt, emailSent);
    // attempt hands an APIError back as a value, so the wipes below also run when the sign-in was
    // refused. A confirmation begun meanwhile has its own clones of the keys.
    const Attempt<void> signedIn = co_await attempt(std::move(signingIn));
    keys.authKey.wipe();
    keys.kek.wipe();
    if (signedIn.failure) {
        // Sign-up counts as done only if a confirmation is really pending: an unverified error
        // that came without a challenge begins none, and is thrown on.
        if (!signedIn.failure->isEmailUnverified() || !m_pendingVerification)
            throw *signedIn.failure;
        co_return RegisterResult{true, emailSent};
    }
    co_return RegisterResult{};
}

// Asks the server for the account's salt and settings, derives the keys with them and leaves the
// rest to completeLogin.
QCoro::Task<> VaultClient::login(QString typedEmail, QString password, std::optional<QString> totpCode) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    const QString email = Normalize::email(typedEmail);
    if (!email.contains(u'@'))
        throw VaultError(VaultError::Code::invalidEmail);
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);

    const APIClient client = serverClient();
    QCoro::Task<PreloginResponse> request =
        throttled<PreloginResponse>(RequestScope::auth, [&] { return client.prelogin(email); });
    const PreloginResponse prelogin = co_await request;
    // Settings outside the allowed range stop the sign-in before any derivation.
    VaultCrypto::assertKdfAllowed(prelogin.kdf);
    // Decoded only to check its form and length; the derivation and completeLogin's comparison
    // both use the text as the server sent it.
    QByteArray salt;
    try {
        salt = Base64URL::decode(prelogin.salt);
    } catch (const CryptoError&) {
        throw VaultError(VaultError::Code::inconsistentServerData);
    }
    if (salt.size() != VaultCrypto::saltBytes)
        throw VaultError(VaultError::Code::inconsistentServerData);

    QCoro::Task<VaultCrypto::Subkeys> deriving =
        whileAlive(this, KeyChecks::derive(std::move(password), keyedAccount(prelogin.salt, prelogin.kdf)));
    VaultCrypto::Subkeys keys = co_await deriving; // zeroed when this frame ends, on every path

    // " 123456 " is sent as "123456"; a code of blanks alone counts as no code.
    std::optional<QString> code;
    if (totpCode) {
        const QString trimmed = totpCode->trimmed();
        if (!trimmed.isEmpty())
            code = trimmed;
    }
    // The same settings and salt go along so that completeLogin can refuse an account that names
    // others. The final true makes a confirmation begun here show its mail as sent.
    QCoro::Task<> signingIn =
        completeLogin(email, keys.authKey, keys.kek, code, prelogin.kdf, prelogin.salt, true);
    co_await signingIn;
    keys.authKey.wipe();
    keys.kek.wipe();
}

} // namespace quiventra
