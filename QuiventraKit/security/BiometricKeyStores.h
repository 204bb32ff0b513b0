#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/LocalAuthentication.h"

#include <memory>

namespace quiventra::BiometricKeyStores {

// The biometric store for a machine with this keyring and owner check: the keyring store with the
// bundle's shared access group while its probe finds a keyring service or no enclave is
// available, else the enclave store with its records in privateDirectory. Chosen once, by the
// caller; the live configuration passes the machine's own keyring and owner check.
std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory,
                                                   std::shared_ptr<Keychain> keychain,
                                                   std::shared_ptr<LocalAuthentication> authentication,
                                                   const InfoDictionary& bundle);

} // namespace quiventra::BiometricKeyStores
