/*
 * Derives the account's keys from a password and judges a key by whether it opens something
 * already sealed. A failed opening arrives as a CryptoError, which the checks turn into false,
 * nothing or wrongPassword. Sealing a session, opening it and testing a key against it all rely on
 * sessionLabel(): if its text changes, sessions already stored no longer open.
 */
#include "QuiventraKit/engine/account/KeyChecks.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/Wipe.h"

namespace quiventra::KeyChecks {

namespace {

// Only a CryptoError counts as "does not open"; other exceptions pass through. The plaintext is
// wiped at once because only the success matters.
template <class Envelope> bool opens(const SecretBytes& key, const Envelope& envelope, const QString& label) {
    try {
        SecretBytes plaintext = VaultCrypto::open(key, envelope, label);
        plaintext.wipe();
        return true;
    } catch (const CryptoError&) {
        return false;
    }
}

// The first row of the default vault that carries data, in the map's order.
const Row* firstDefaultVaultRow(const CachedVault::Rows& rows) {
    for (const Row& row : rows) {
        if (row.vaultID() == Vault::defaultID() && row.data)
            return &row;
    }
    return nullptr;
}

} // namespace

QString sessionLabel(const QString& accountID) {
    return QStringLiteral("quiventra:session:") + accountID;
}

QCoro::Task<VaultCrypto::Subkeys> derive(QString password, Account account) {
    QByteArray salt;
    try {
        salt = Base64URL::decode(account.salt);
    } catch (const CryptoError&) {
        // Gives a bad salt its own code, so that callers can tell it from other decoding failures.
        throw CryptoError(CryptoError::Code::invalidSalt);
    }
    SecretBytes masterKey =
        co_await VaultCrypto::deriveMasterKeyInBackground(std::move(password), salt, account.kdf);
    try {
        VaultCrypto::Subkeys keys = VaultCrypto::deriveSubkeys(masterKey);
        VaultCrypto::wipe(masterKey);
        co_return keys;
    } catch (...) {
        VaultCrypto::wipe(masterKey);
        throw;
    }
}

QCoro::Task<VaultCrypto::Subkeys> verifiedKeys(QString password, Account account, SecretBytes expected) {
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    // Copied first, because the account is moved into derive() on the next line and must not be
    // read after that.
    const QString protectedVaultKey = account.protectedVaultKey;
    VaultCrypto::Subkeys keys = co_await derive(std::move(password), std::move(account));
    bool matches = false;
    try {
        SecretBytes opened = VaultCrypto::open(keys.kek, protectedVaultKey, AD::vaultKey);
        // Opening is not enough: the result must also equal the expected key. The comparison takes
        // constant time, so its duration does not show where the two differ.
        matches = VaultCrypto::constantTimeEquals(opened.view(), expected.view());
    } catch (const CryptoError&) {
    }
    if (!matches)
        throw VaultError(VaultError::Code::wrongPassword); // keys and copies zero themselves
    co_return keys;
}

bool keyOpensVault(const SecretBytes& candidate, const CachedVault& cache) {
    if (cache.sealedSession)
        return opens(candidate, *cache.sealedSession, sessionLabel(cache.account.id));
    // createVault() seals each protected key with the session's key under the row's own id, so the
    // first such row serves as well as another.
    for (const Row& row : cache.vaults) {
        if (row.protectedKey)
            return opens(candidate, *row.protectedKey, AD::vault(row.id));
    }
    if (const Row* row = firstDefaultVaultRow(cache.items))
        return opens(candidate, *row->data, AD::item(row->id));
    if (const Row* row = firstDefaultVaultRow(cache.folders))
        return opens(candidate, *row->data, AD::folder(row->id));
    return true;
}

QString sealSession(const QString& token, const SecretBytes& key, const QString& accountID) {
    // The UTF-8 copy of the token is wiped on leaving the function, even when sealing throws.
    const Wipe::OnExit<QByteArray> utf8(token.toUtf8());
    return VaultCrypto::seal(key, *utf8, sessionLabel(accountID));
}

std::optional<QString> openSession(const QString& sealed, const SecretBytes& key, const QString& accountID) {
    try {
        const SecretBytes plaintext = VaultCrypto::open(key, sealed, sessionLabel(accountID));
        return QString::fromUtf8(plaintext.view());
    } catch (const CryptoError&) {
        // A wrong key, a damaged text and another account's id all give this same answer.
        return std::nullopt;
    }
}

} // namespace quiventra::KeyChecks
