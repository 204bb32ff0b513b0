#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/LocalAuthentication.h"
#include "tests/support/AwaitTask.h"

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

} // namespace quiventra::test
