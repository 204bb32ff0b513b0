// Key derivation: the settings check, Argon2id master keys and the two subkeys.
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/Sodium.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/QueuedResult.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringEncoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <memory>
#include <sodium.h>

namespace quiventra::VaultCrypto {

static_assert(sizeof(kdfContext) == crypto_kdf_CONTEXTBYTES + 1);
static_assert(keyBytes == crypto_kdf_KEYBYTES && saltBytes == crypto_pwhash_SALTBYTES);

namespace {

using Code = CryptoError::Code;

// What the worker hands back: copyable, so that the future can hold it, and carrying the exact error.
struct Derivation {
    std::shared_ptr<SecretBytes> key;
    std::exception_ptr error;
};

Derivation deriveCatching(const QString& password, const QByteArray& salt, const KdfParams& kdf) {
    try {
        return {std::make_shared<SecretBytes>(deriveMasterKey(password, salt, kdf)), nullptr};
    } catch (...) {
        return {nullptr, std::current_exception()};
    }
}

SecretBytes deriveSubkey(const SecretBytes& masterKey, quint64 id) {
    SecretBytes subkey(keyBytes);
    const int result = crypto_kdf_derive_from_key(subkey.data(), keyBytes, id, kdfContext, masterKey.data());
    Sodium::wipeStack(Sodium::cipherStack); // BLAKE2b's output block stays on the stack
    if (result != 0)
        throw CryptoError(Code::kdfFailed);
    return subkey;
}

} // namespace

void assertKdfAllowed(const KdfParams& kdf) {
    if (kdf.alg != KdfParams::argon2id13())
        throw CryptoError(Code::unsupportedKdf);
    if (kdf.opslimit < KdfParams::minOpslimit || kdf.memlimit < KdfParams::minMemlimit)
        throw CryptoError(Code::kdfDowngrade);
    if (kdf.opslimit > KdfParams::maxOpslimit || kdf.memlimit > KdfParams::maxMemlimit)
        throw CryptoError(Code::unsupportedKdf);
}

SecretBytes deriveMasterKey(const QString& password, QByteArrayView salt, const KdfParams& kdf) {
    assertKdfAllowed(kdf);
    if (salt.size() != saltBytes)
        throw CryptoError(Code::invalidSalt);
    Sodium::ensureInitialized();

    // Encode straight into a self-zeroing buffer so the password bytes never sit in a plain array.
    QString normalized = password.normalized(QString::NormalizationForm_C);
    QStringEncoder encoder(QStringEncoder::Utf8);
    SecretBytes utf8(std::max<qsizetype>(1, encoder.requiredSpace(normalized.size())));
    auto* begin = reinterpret_cast<char*>(utf8.data());
    const qsizetype length = encoder.appendToBuffer(begin, normalized) - begin;
    // Zero the normalised copy, unless it is the caller's own text shared with us.
    if (!normalized.isEmpty() && normalized.isDetached())
        sodium_memzero(normalized.data(), static_cast<size_t>(normalized.size()) * sizeof(QChar));

    SecretBytes key(keyBytes);
    const int result = crypto_pwhash(key.data(), keyBytes, begin, static_cast<unsigned long long>(length),
                                     reinterpret_cast<const unsigned char*>(salt.data()),
                                     static_cast<unsigned long long>(kdf.opslimit),
                                     static_cast<size_t>(kdf.memlimit), crypto_pwhash_ALG_ARGON2ID13);
    // Argon2id leaves the key's last hash blocks on this thread's stack, whichever thread it is.
    Sodium::wipeStack(Sodium::derivationStack);
    if (result != 0)
        throw CryptoError(Code::kdfFailed); // both buffers zero themselves on the way out
    return key;
}

QCoro::Task<SecretBytes> deriveMasterKeyInBackground(QString password, QByteArray salt, KdfParams kdf) {
    // The worker gets its own copies of the inputs and touches nothing of the caller's.
    QFuture<Derivation> future =
        QtConcurrent::run(QThreadPool::globalInstance(), &deriveCatching, password, salt, kdf);
    password.clear();
    Derivation outcome = co_await queuedResult(std::move(future));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.key);
}

Subkeys deriveSubkeys(const SecretBytes& masterKey) {
    if (masterKey.size() != keyBytes)
        throw CryptoError(Code::invalidKey);
    Sodium::ensureInitialized();
    SecretBytes authKey = deriveSubkey(masterKey, 1);
    SecretBytes kek = deriveSubkey(masterKey, 2);
    return {std::move(authKey), std::move(kek)};
}

} // namespace quiventra::VaultCrypto
