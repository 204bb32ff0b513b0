#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

// The crypto layer as the engine uses it, behind a header that does not carry the crypto layer's
// KdfParams: the API records declare a KdfParams of their own, so no source file can include both
// the account record and VaultCrypto.h. Every failure is a CryptoError, as in VaultCrypto.
namespace quiventra::EngineCrypto {

struct AccountKeys {
    SecretBytes authKey; // sent to the server in place of the password
    SecretBytes kek;     // opens the account vault key
};

// Argon2id on the thread pool, then the two subkeys; the master key is zeroed on every path.
QCoro::Task<AccountKeys> deriveAccountKeys(QString password, QByteArray salt, QString alg, qint64 opslimit,
                                           qint64 memlimit);

QString seal(const SecretBytes& key, QByteArrayView plaintext, QStringView ad);
SecretBytes open(const SecretBytes& key, QStringView envelope, QStringView ad);
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

} // namespace quiventra::EngineCrypto
