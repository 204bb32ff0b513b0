/*
 * Keeps the vault key itself as a keyring item and puts the owner check in front of reading it.
 * Retrieval first looks for the item, then runs the prompt and the read as one job on the thread
 * pool, and throws any error back in the awaiting coroutine. The other keyring calls here wait for
 * their answer on the calling thread. Keyring statuses and prompt codes are turned into
 * BiometricKeyError by two separate maps.
 */
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"

#include "QuiventraKit/model/PoolThreadWait.h"
#include "QuiventraKit/model/QueuedResult.h"

#include <QCoroTask>
#include <QtConcurrent>

namespace quiventra {
namespace {

using Code = BiometricKeyError::Code;

// What the prompt and the read gave: the key, or the error to throw.
struct PromptedRead {
    // Meaningful only while error is empty.
    SecretBytes key;
    std::optional<BiometricKeyError> error;
};

// interactionNotAllowed counts as found: the item is there, but its keyring is locked and this
// lookup must not prompt. Every other failure counts as no item.
bool itemExists(Keychain& keychain, const Keychain::Query& query) {
    const auto status = keychain.find(query, false);
    return status == Keychain::success || status == Keychain::interactionNotAllowed;
}

// The prompt and the read, away from the GUI thread.
std::shared_ptr<PromptedRead> checkAndRead(std::shared_ptr<Keychain> keychain,
                                           std::shared_ptr<LocalAuthentication> authentication,
                                           Keychain::Query query, QString reason) {
    // Handed back by shared pointer, so copying the future's result copies a pointer and not the
    // key.
    auto read = std::make_shared<PromptedRead>();
    const PoolThreadWait waiting; // the prompt, and the keyring's own if it is locked
    try {
        // The check must come before the read: the keyring does not ask for it, so this order
        // alone ties the key to the prompt.
        authentication->evaluatePolicy(reason);
    } catch (const LocalAuthenticationError& e) {
        read->error = KeychainBiometricKeyStore::errorForEvaluation(e.code());
        return read;
    } catch (...) {
        // Whatever else is thrown counts as a failed check, so no path past a failed prompt
        // reaches the read.
        read->error = BiometricKeyError(Code::authenticationFailed);
        return read;
    }
    bool gotData = false;
    // The sink runs on a thread of the keyring's while copyData still waits here, so the captured
    // references stay valid. The bytes must be copied now, as the buffer belongs to the keyring.
    const auto status = keychain->copyData(query, [&](const unsigned char* data, std::size_t size) {
        read->key = SecretBytes(data, qsizetype(size));
        gotData = true;
    });
    // A success for which the sink never ran is reported as keychain status 0, so that an empty
    // key is not taken for the stored one.
    if (status != Keychain::success)
        read->error = KeychainBiometricKeyStore::errorForStatus(status);
    else if (!gotData)
        read->error = BiometricKeyError::keychain(0);
    return read;
}

} // namespace

std::optional<QString> KeychainBiometricKeyStore::accessGroupFromBundle(const InfoDictionary& bundle) {
    return bundle.trimmedString(accessGroupInfoKey);
}

KeychainBiometricKeyStore::KeychainBiometricKeyStore(QString service, std::optional<QString> accessGroup,
                                                     std::shared_ptr<Keychain> keychain,
                                                     std::shared_ptr<LocalAuthentication> authentication)
    : m_service(std::move(service)), m_accessGroup(std::move(accessGroup)), m_keychain(std::move(keychain)),
      m_authentication(std::move(authentication)) {}

// Without an access group the query matches items of every group, for lookups and deletions alike.
Keychain::Query KeychainBiometricKeyStore::query(const QString& account) const {
    Keychain::Query q{m_service.toStdString(), account.toStdString(), std::nullopt};
    if (m_accessGroup)
        q.group = m_accessGroup->toStdString();
    return q;
}

BiometricAvailability KeychainBiometricKeyStore::availability(const LocalAuthentication& authentication) {
    const auto check = authentication.canEvaluatePolicy();
    std::optional<BiometricKind> kind;
    switch (check.biometryType) {
    case LocalAuthentication::BiometryType::touchID:
        kind = BiometricKind::touchID;
        break;
    case LocalAuthentication::BiometryType::faceID:
        kind = BiometricKind::faceID;
        break;
    case LocalAuthentication::BiometryType::opticID:
        kind = BiometricKind::opticID;
        break;
    case LocalAuthentication::BiometryType::none:
        break;
    }
    // Both conditions are needed: a check that could run but names no biometry type is not offered
    // as available.
    if (check.canEvaluate && kind)
        return BiometricAvailability::available(*kind);
    // The kind may be empty here; when known, it is passed on, for example notEnrolled with
    // touchID.
    if (check.errorCode == LocalAuthenticationError::biometryNotEnrolled)
        return BiometricAvailability::notEnrolled(kind);
    return BiometricAvailability::unavailable();
}

// This map and SecureEnclaveBiometricKeyStore::errorFor differ on purpose; do not merge them. Here the
// key itself is in the keyring, so an owner check that fails for an unknown reason is a failed
// check (the key is still there), and an unenrolled owner check makes biometrics unavailable. The
// enclave store answers notFound where its record can no longer be opened, so that the user sets
// biometric unlock up again.
BiometricKeyError KeychainBiometricKeyStore::errorForStatus(std::int32_t status) {
    switch (status) {
    case Keychain::missingEntitlement:
        return BiometricKeyError(Code::missingEntitlement);
    case Keychain::interactionNotAllowed:
    case Keychain::notAvailable:
        return BiometricKeyError(Code::biometryUnavailable);
    case Keychain::itemNotFound:
        return BiometricKeyError(Code::notFound);
    case Keychain::authFailed:
        return BiometricKeyError(Code::authenticationFailed);
    case Keychain::userCanceled:
        return BiometricKeyError(Code::cancelled);
    // Other statuses keep their number, so duplicateItem gives keychain(-25299). Success would
    // land here too, so callers must test for it first.
    default:
        return BiometricKeyError::keychain(status);
    }
}

BiometricKeyError KeychainBiometricKeyStore::errorForEvaluation(int code) {
    // Cancellation is sorted out first, so the switch decides only between biometrics that cannot
    // be used now and a check that failed.
    if (LocalAuthenticationError::isCancellation(code))
        return BiometricKeyError(Code::cancelled);
    switch (code) {
    case LocalAuthenticationError::passcodeNotSet:
    case LocalAuthenticationError::biometryNotAvailable:
    case LocalAuthenticationError::biometryNotEnrolled:
    case LocalAuthenticationError::biometryLockout:
        return BiometricKeyError(Code::biometryUnavailable);
    default:
        return BiometricKeyError(Code::authenticationFailed);
    }
}

bool KeychainBiometricKeyStore::hasKey(const QString& account) const {
    return itemExists(*m_keychain, query(account));
}

void KeychainBiometricKeyStore::store(const SecretBytes& key, const QString& account) {
    // Refused before the old item is touched, so an unavailable check leaves a stored key in
    // place.
    if (!availability().isAvailable())
        throw BiometricKeyError(Code::biometryUnavailable);
    const Keychain::Query q = query(account);
    // add answers duplicateItem while a matching item exists, so the old one goes first. The
    // status is ignored because itemNotFound is normal for a first store.
    m_keychain->remove(q);
    const auto status = m_keychain->add(q, key.data(), std::size_t(key.size()),
                                        Keychain::Accessibility::whenUnlockedThisDeviceOnly);
    if (status != Keychain::success)
        throw errorForStatus(status);
}

QCoro::Task<SecretBytes> KeychainBiometricKeyStore::retrieve(QString account, QString reason) {
    // Copies: the work below runs on the thread pool.
    std::shared_ptr<Keychain> keychain = m_keychain;
    std::shared_ptr<LocalAuthentication> authentication = m_authentication;
    const Keychain::Query q = query(account);

    // Looked up before the prompt, so that the user is not asked to confirm for a key that does
    // not exist.
    QFuture<bool> existence = QtConcurrent::run([keychain, q] {
        const PoolThreadWait waiting; // the keyring answers over the bus
        return itemExists(*keychain, q);
    });
    // From here on only locals and the by-value parameters are used, no members, so the work does
    // not depend on the store outliving the wait.
    const bool exists = co_await queuedResult(std::move(existence));
    if (!exists)
        throw BiometricKeyError(Code::notFound);

    QFuture<std::shared_ptr<PromptedRead>> reading =
        QtConcurrent::run(checkAndRead, keychain, authentication, q, reason);
    std::shared_ptr<PromptedRead> read = co_await queuedResult(std::move(reading));
    // The job carries its error as a value, and it is thrown here, where the caller awaits it.
    if (read->error)
        throw *read->error;
    co_return std::move(read->key);
}

// Ends quietly whatever the status, so removing a key that was never stored is no error.
void KeychainBiometricKeyStore::remove(const QString& account) {
    m_keychain->remove(query(account));
}

// Only missingEntitlement, when no Secret Service answers, means no. The probe item need not
// exist: itemNotFound still shows that a service replied.
bool KeychainBiometricKeyStore::canStoreKeys() const {
    return m_keychain->find(query(probeAccount), false) != Keychain::missingEntitlement;
}

} // namespace quiventra
