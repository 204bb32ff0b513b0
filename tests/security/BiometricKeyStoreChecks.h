#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/LocalAuthentication.h"
#include "tests/support/AwaitTask.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <utility>

// What the tests of every biometric key store ask of it alike.
namespace quiventra::test {

// A failure of each kind of the owner's check, with the error every store gives for it.
inline const std::pair<int, BiometricKeyError::Code> promptFailures[] = {
    {LocalAuthenticationError::userCancel, BiometricKeyError::Code::cancelled},
    {LocalAuthenticationError::biometryLockout, BiometricKeyError::Code::biometryUnavailable},
    {LocalAuthenticationError::authenticationFailed, BiometricKeyError::Code::authenticationFailed},
};

// The error retrieving the account's key ends in; none when it gives the key.
inline std::optional<BiometricKeyError> retrieveError(BiometricKeyStore& store, const QString& account) {
    try {
        awaitTask(store.retrieve(account, "Unlock your vault"));
        return std::nullopt;
    } catch (const BiometricKeyError& e) {
        return e;
    }
}

// The global pool cut to one thread while it lives, as on a machine of one core.
class OneThreadPool {
public:
    OneThreadPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }
    ~OneThreadPool() { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }
    OneThreadPool(const OneThreadPool&) = delete;
    OneThreadPool& operator=(const OneThreadPool&) = delete;

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
};

// An owner check whose prompt stays open until a task it queues on the pool has run, as the
// painting behind an open prompt must: the prompt passes once that task ran, and fails if it never
// does while the prompt waits.
class PromptOpenWhileThePoolWorks final : public LocalAuthentication {
public:
    PolicyCheck canEvaluatePolicy() const override { return {true, BiometryType::touchID, std::nullopt}; }
    void evaluatePolicy(const QString&) const override {
        auto ran = std::make_shared<QSemaphore>();
        QThreadPool::globalInstance()->start([ran] { ran->release(); });
        if (!ran->tryAcquire(1, 20000))
            throw LocalAuthenticationError(LocalAuthenticationError::authenticationFailed);
    }
};

} // namespace quiventra::test
