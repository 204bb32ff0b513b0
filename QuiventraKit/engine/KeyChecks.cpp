/*
 * Derives account keys from a password and tests keys by trying to open something sealed under
 * them, where a CryptoError counts as a failed test. It also seals and opens the session token.
 * Sealing, opening and keyOpensVault must agree on the session's label, so all three take it from
 * sessionLabel.
 */
#include "QuiventraKit/engine/KeyChecks.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Base64URL.h"

namespace quiventra::KeyChecks {

namespace {

bool opens(const SecretBytes& key, const QString& envelope, const QString& label) {
    try {
        SecretBytes plaintext = EngineCrypto::open(key, envelope, label);
        // Only the fact that it opened matters, so the plaintext is wiped at once.
        plaintext.wipe();
        return true;
    } catch (const CryptoError&) {
        return false;
    }
}

// The first row of the default vault that carries data, in the map's order.
const Row* firstDefaultVaultRow(const CachedVault::Rows& rows) {
    for (const Row& row : rows) {
        if (!row.vaultId && row.data)
            return &row;
    }
    return nullptr;
}

} // namespace

QString sessionLabel(const QString& accountID) {
    return QStringLiteral("quiventra:session:") + accountID;
}

// The parameters are taken by value because a coroutine can outlive its caller's arguments; its
// frame keeps these alive across the suspension.
QCoro::Task<EngineCrypto::AccountKeys> derive(QString password, Account account) {
    QByteArray salt;
    try {
        salt = Base64URL::decode(account.salt);
    } catch (const CryptoError&) {
        throw CryptoError(CryptoError::Code::invalidSalt);
    }
    co_return co_await EngineCrypto::deriveAccountKeys(std::move(password), salt, account.kdf.alg,
                                                       account.kdf.opslimit, account.kdf.memlimit);
}

QCoro::Task<EngineCrypto::AccountKeys> verifiedKeys(QString password, Account account, SecretBytes expected) {
    if (password.isEmpty())
        throw VaultError(VaultError::Code::emptyPassword);
    // Copied out first, as account is moved into derive on the next line.
    const QString protectedVaultKey = account.protectedVaultKey;
    EngineCrypto::AccountKeys keys = co_await derive(std::move(password), std::move(account));
    // Stays false when the envelope does not open, so that case and an opened key that differs
    // from the expected one both end in wrongPassword.
    bool matches = false;
    try {
        SecretBytes opened = EngineCrypto::open(keys.kek, protectedVaultKey, AD::vaultKey);
        matches = EngineCrypto::constantTimeEquals(opened.view(), expected.view());
    } catch (const CryptoError&) {
    }
    if (!matches)
        throw VaultError(VaultError::Code::wrongPassword); // keys and copies zero themselves
    co_return keys;
}

// One envelope decides, the first found in this order: session, vault key, default-vault item,
// default-vault folder. If it does not open, the later ones are not tried. A cache with none of
// them cannot contradict the candidate, so the answer is true.
bool keyOpensVault(const SecretBytes& candidate, const CachedVault& cache) {
    if (cache.sealedSession)
        return opens(candidate, *cache.sealedSession, sessionLabel(cache.account.id));
    for (const Row& row : cache.vaults) {
        if (row.protectedKey)
            return opens(candidate, *row.protectedKey, AD::vault(row.id));
    }
    // Rows of other vaults are passed over, because they are sealed under their own vault's key.
    if (const Row* row = firstDefaultVaultRow(cache.items))
        return opens(candidate, *row->data, AD::item(row->id));
    if (const Row* row = firstDefaultVaultRow(cache.folders))
        return opens(candidate, *row->data, AD::folder(row->id));
    return true;
}

QString sealSession(const QString& token, const SecretBytes& key, const QString& accountID) {
    return EngineCrypto::seal(key, token.toUtf8(), sessionLabel(accountID));
}

std::optional<QString> openSession(const QString& sealed, const SecretBytes& key, const QString& accountID) {
    try {
        const SecretBytes plaintext = EngineCrypto::open(key, sealed, sessionLabel(accountID));
        return QString::fromUtf8(plaintext.view());
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

} // namespace quiventra::KeyChecks
