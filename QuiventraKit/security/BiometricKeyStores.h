#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"

#include <memory>

namespace quiventra::BiometricKeyStores {

// The biometric store for this machine: the keyring store with the application's shared access
// group while its probe finds a keyring service or no enclave is available, else the enclave
// store over the program's private directory. Chosen once, by the caller.
std::shared_ptr<BiometricKeyStore> platformDefault();
// The same choice with the enclave store's records in privateDirectory.
std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory);

} // namespace quiventra::BiometricKeyStores
