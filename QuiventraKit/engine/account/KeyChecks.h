#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/cache/CachedVault.h"

#include <QCoro/QCoroTask>
#include <QString>

// Turning the master password into keys and testing keys against what the device holds, without
// the server.
namespace quiventra::KeyChecks {

// "quiventra:session:" + the account id: the label of the sealed session token.
QString sessionLabel(const QString& accountID);

// The authentication key and key-encryption key of the account. The hash runs on the thread pool;
// the master key is zeroed on every path. A salt that is not URL-safe base64: CryptoError::invalidSalt.
QCoro::Task<VaultCrypto::Subkeys> derive(QString password, Account account);

// Proves that the password is the account's current one before an account operation: the derived
// key-encryption key must open the protected vault key to exactly `vaultKey`. VaultError::emptyPassword
// (before hashing) or VaultError::wrongPassword.
// The vault key is taken by value (pass a clone): the caller's copy may be wiped while the hash runs.
QCoro::Task<VaultCrypto::Subkeys> verifiedKeys(QString password, Account account, SecretBytes vaultKey);

// Whether a candidate account vault key opens the cache. The first sealed value found decides: the
// sealed session, else a vault row's protected key, else a default-vault item row, else a default-vault
// folder row. Only a cache that holds nothing sealed under the account key (rows of other vaults are
// sealed under theirs) accepts the key untested.
bool keyOpensVault(const SecretBytes& candidate, const CachedVault& cache);

// The session token sealed with the account vault key under the session label, with a fresh nonce.
QString sealSession(const QString& token, const SecretBytes& key, const QString& accountID);
// The token of a sealed session, or nothing when it does not open with the key.
std::optional<QString> openSession(const QString& sealed, const SecretBytes& key, const QString& accountID);

} // namespace quiventra::KeyChecks
