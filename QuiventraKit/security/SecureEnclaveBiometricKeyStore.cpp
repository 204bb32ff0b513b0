/*
 * Seals an account's vault key into a record file and opens it again with the help of an enclave
 * key. store agrees a secret between a one-time key and a new enclave key, seals the vault key
 * under it and writes the record; retrieve reads the record on the thread pool, then has the
 * enclave agree the same secret after the owner check. Error codes steer what happens to the
 * record: notFound means it is given up and deleted with its enclave key, while the other codes
 * thrown by retrieve leave it for another attempt.
 */
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"

#include "QuiventraKit/crypto/OpenSslThreadRelease.h"
#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/model/PoolThreadWait.h"
#include "QuiventraKit/model/QueuedResult.h"
#include "QuiventraKit/security/BiometricKeyWrapping.h"
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclaveRecord.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtConcurrent>
#include <cstdio>
#include <stdexcept>
#include <sys/xattr.h>
#include <unistd.h>

namespace quiventra {
namespace {

using Code = BiometricKeyError::Code;

// The record file as read on the thread pool.
struct ReadOutcome {
    // retrieve deletes the record for undecodable but keeps it for unreadable, so a failure that
    // may pass must not be reported as undecodable.
    enum class Kind { record, missing, unreadable, undecodable } kind = Kind::missing;
    SecureEnclaveRecord record;
};

ReadOutcome readRecord(const QString& path) {
    ReadOutcome outcome;
    QFileInfo info(path);
    if (!info.exists())
        return outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.kind = ReadOutcome::Kind::unreadable;
        return outcome;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error. Without this test a cut-short read would
    // look like a damaged record, and retrieve would delete it.
    if (file.error() != QFileDevice::NoError) {
        outcome.kind = ReadOutcome::Kind::unreadable;
        return outcome;
    }
    auto record = SecureEnclaveRecord::decode(bytes);
    // A record of another version may decode well and still counts as undecodable: with
    // currentVersion 1, a file whose v is 2 is given up.
    if (!record || record->version != SecureEnclaveRecord::currentVersion) {
        outcome.kind = ReadOutcome::Kind::undecodable;
        return outcome;
    }
    outcome.kind = ReadOutcome::Kind::record;
    outcome.record = std::move(*record);
    return outcome;
}

struct UnwrapOutcome {
    SecretBytes key;
    std::optional<BiometricKeyError> error;
};

// The prompt and every key operation, away from the GUI thread.
std::shared_ptr<UnwrapOutcome> unwrap(std::shared_ptr<SecureEnclave> enclave, SecureEnclaveRecord record,
                                      QString account, QString reason) {
    // Declared first so that it is destroyed last, after secret and wrapping.
    const OpenSslThreadRelease openSslState;
    // Failures travel inside the outcome instead of as exceptions, so that retrieve can look at
    // the code before it throws.
    auto outcome = std::make_shared<UnwrapOutcome>();
    try {
        SecretBytes secret;
        {
            const PoolThreadWait waiting; // the helper answers once the user did
            // The enclave's private half with the ephemeral public key gives the same secret that
            // store got from the ephemeral private half with the enclave's public key.
            secret = enclave->sharedSecret(record.enclaveKey, record.ephemeralPublicKey, reason);
        }
        const SecretBytes wrapping =
            BiometricKeyWrapping::wrappingKey(secret, record.ephemeralPublicKey, account);
        outcome->key = BiometricKeyWrapping::open(wrapping, record.sealedVaultKey, account.toUtf8());
    } catch (const SecureEnclaveError& e) {
        outcome->error = SecureEnclaveBiometricKeyStore::errorFor(e);
    } catch (...) {
        // Anything else, such as a sealed key that does not open, ends as notFound and so costs
        // the record.
        outcome->error = BiometricKeyError(Code::notFound);
    }
    return outcome;
}

// Creates the directory (owner only, as the program's private directory is) with any missing
// parents.
void ensureDirectory(const QString& path) {
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return;
    // mkpath gives the parents default permissions; only the last directory is made owner-only.
    // Both results are ignored because the isDir test below decides, which also accepts a
    // directory another process made meanwhile. A directory that existed before keeps its mode.
    QDir().mkpath(QFileInfo(absolute).path());
    QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(absolute).isDir())
        throw std::runtime_error("cannot create the record directory");
}

// Temporary file (created 0600), written, synced, renamed over the target.
void writeAtomically(const QString& path, const QByteArray& bytes) {
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the record in one step.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // flush hands Qt's buffer to the kernel, which fsync then writes to disk. Done after the
    // rename, a crash could leave the record's name on incomplete content. On a throw the
    // destructor removes the temporary file.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        throw std::runtime_error("cannot write the record");
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("cannot replace the record");
    // The temporary name is gone after the rename, so the destructor has nothing left to remove.
    file.setAutoRemove(false);
}

} // namespace

SecureEnclaveBiometricKeyStore::SecureEnclaveBiometricKeyStore(
    QString directory, std::shared_ptr<SecureEnclave> enclave,
    std::shared_ptr<LocalAuthentication> authentication)
    : m_directory(std::move(directory)), m_authentication(std::move(authentication)),
      m_enclave(std::move(enclave)) {}

QString SecureEnclaveBiometricKeyStore::recordPath(const QString& account) const {
    return QDir(m_directory).filePath(SecureEnclaveRecord::fileName(account));
}

// Without an enclave to keep its key, the unlock cannot be offered whatever the owner check says.
BiometricAvailability SecureEnclaveBiometricKeyStore::availability() const {
    if (!m_enclave->isAvailable())
        return BiometricAvailability::unavailable();
    return KeychainBiometricKeyStore::availability(*m_authentication);
}

bool SecureEnclaveBiometricKeyStore::canStoreKeys() const {
    // Asks the enclave alone, so this can be true while availability reports the owner check as
    // unavailable.
    return m_enclave->isAvailable();
}

bool SecureEnclaveBiometricKeyStore::hasKey(const QString& account) const {
    return QFileInfo::exists(recordPath(account));
}

// Differs on purpose from the keyring store's maps (see KeychainBiometricKeyStore::errorForStatus):
// every failure not listed here leaves a record that cannot be opened, so it reads as notFound.
BiometricKeyError SecureEnclaveBiometricKeyStore::errorFor(const SecureEnclaveError& error) {
    // The choice of code decides the record's fate in retrieve. An osStatus of
    // interactionNotAllowed becomes biometryUnavailable and the record stays; a status not listed
    // becomes notFound and the record is deleted.
    switch (error.domain()) {
    case SecureEnclaveError::Domain::localAuthentication:
        // Cancellations are sorted out first, because the default below would turn an unlisted
        // code into notFound and cost the user the record.
        if (LocalAuthenticationError::isCancellation(error.code()))
            return BiometricKeyError(Code::cancelled);
        switch (error.code()) {
        case LocalAuthenticationError::passcodeNotSet:
        case LocalAuthenticationError::biometryNotAvailable:
        case LocalAuthenticationError::biometryLockout:
            return BiometricKeyError(Code::biometryUnavailable);
        case LocalAuthenticationError::authenticationFailed:
            return BiometricKeyError(Code::authenticationFailed);
        default:
            return BiometricKeyError(Code::notFound);
        }
    case SecureEnclaveError::Domain::osStatus:
        switch (error.code()) {
        case Keychain::interactionNotAllowed:
        case Keychain::notAvailable:
            return BiometricKeyError(Code::biometryUnavailable);
        case Keychain::userCanceled:
            return BiometricKeyError(Code::cancelled);
        default:
            return BiometricKeyError(Code::notFound);
        }
    case SecureEnclaveError::Domain::other:
        break;
    }
    return BiometricKeyError(Code::notFound);
}

std::optional<QByteArray> SecureEnclaveBiometricKeyStore::enclaveKeyOf(const QString& account) const {
    QFile file(recordPath(account));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SecureEnclaveRecord::enclaveKeyOf(file.readAll());
}

void SecureEnclaveBiometricKeyStore::discard(const QString& account) const {
    // Read before the file is removed: the handle in the record is what names the enclave key for
    // deletion.
    const std::optional<QByteArray> enclaveKey = enclaveKeyOf(account);
    QFile::remove(recordPath(account));
    if (enclaveKey)
        m_enclave->deleteKey(*enclaveKey);
}

// Each call makes a new enclave key, even when the account already has a record. The earlier
// enclave key is deleted only after the new record is in place.
void SecureEnclaveBiometricKeyStore::store(const SecretBytes& key, const QString& account) {
    if (!availability().isAvailable()) // which asks for the enclave too
        throw BiometricKeyError(Code::biometryUnavailable);
    const QString path = recordPath(account);
    // Must be read before the new record replaces the file that names this key.
    const std::optional<QByteArray> earlierKey = enclaveKeyOf(account);
    std::optional<QByteArray> createdKey;
    try {
        const SecureEnclave::CreatedKey enclaveKey = m_enclave->createKey();
        // Remembered at once, so that the catch can delete the enclave key whichever later step
        // throws.
        createdKey = enclaveKey.dataRepresentation;
        const P256::Key ephemeral = P256::generate();
        SecureEnclaveRecord record;
        record.enclaveKey = enclaveKey.dataRepresentation;
        record.ephemeralPublicKey = P256::publicKey(ephemeral);
        // The ephemeral private half is used here and not recorded. Afterwards the secret can be
        // agreed again only with the enclave key's private half.
        const SecretBytes secret = P256::sharedSecret(ephemeral, P256::publicKeyFrom(enclaveKey.publicKey));
        const SecretBytes wrapping =
            BiometricKeyWrapping::wrappingKey(secret, record.ephemeralPublicKey, account);
        record.sealedVaultKey = BiometricKeyWrapping::seal(wrapping, key, account.toUtf8());

        ensureDirectory(m_directory);
        writeAtomically(path, record.encoded());
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            throw std::runtime_error("cannot restrict the record");
    } catch (...) {
        // Removes whichever record is at the path: the earlier one if the failure came before the
        // rename, otherwise the new one. In the second case the created key is deleted twice,
        // which deleteKey permits. A failed store thus gives up the earlier record too.
        discard(account);
        if (createdKey)
            m_enclave->deleteKey(*createdKey);
        throw BiometricKeyError(Code::biometryUnavailable);
    }
    // The replaced record's key opens nothing any more.
    if (earlierKey)
        m_enclave->deleteKey(*earlierKey);
    // Best effort: keep the record out of backups.
    ::setxattr(QFile::encodeName(path).constData(), "user.xdg.robots.backup", "false", 5, 0);
}

// The parameters are taken by value because the coroutine goes on after the caller's expressions
// are gone. discard runs on this object after a co_await, so the store has to live until the task
// ends.
QCoro::Task<SecretBytes> SecureEnclaveBiometricKeyStore::retrieve(QString account, QString reason) {
    const QString path = recordPath(account);
    std::shared_ptr<SecureEnclave> enclave = m_enclave;

    // Reading comes as a job of its own, so a missing or damaged record is reported without any
    // prompt.
    QFuture<ReadOutcome> reading = QtConcurrent::run(readRecord, path);
    ReadOutcome read = co_await queuedResult(std::move(reading));
    switch (read.kind) {
    case ReadOutcome::Kind::missing:
        throw BiometricKeyError(Code::notFound);
    case ReadOutcome::Kind::unreadable:
        // A passing failure (permissions, I/O): the record stays for the next attempt.
        throw BiometricKeyError(Code::biometryUnavailable);
    case ReadOutcome::Kind::undecodable:
        discard(account);
        throw BiometricKeyError(Code::notFound);
    case ReadOutcome::Kind::record:
        break;
    }

    QFuture<std::shared_ptr<UnwrapOutcome>> unwrapping =
        QtConcurrent::run(unwrap, enclave, std::move(read.record), account, reason);
    std::shared_ptr<UnwrapOutcome> outcome = co_await queuedResult(std::move(unwrapping));
    if (outcome->error) {
        // A cancelled prompt, for example, arrives as Code::cancelled: the record stays and the
        // user can try again.
        if (outcome->error->code() == Code::notFound)
            discard(account);
        throw *outcome->error;
    }
    // The key is a member of a shared object, not a local variable, so it would not be moved
    // without std::move.
    co_return std::move(outcome->key);
}

void SecureEnclaveBiometricKeyStore::remove(const QString& account) {
    discard(account);
}

} // namespace quiventra
