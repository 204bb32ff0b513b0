#pragma once

#include "QuiventraKit/security/BiometricKeyStore.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/LocalAuthentication.h"
#include "QuiventraKit/security/SecureEnclave.h"

#include <memory>

namespace quiventra::BiometricKeyStores {

// The biometric store for this machine: the enclave store with its records in privateDirectory.
// The user's keyring is no place for a vault key here: every program of the user can read it.
// Chosen once, by the caller; the live configuration passes the machine's own enclave helper and
// owner check.
std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory,
                                                   std::shared_ptr<SecureEnclave> enclave,
                                                   std::shared_ptr<LocalAuthentication> authentication);

// Starts deleting the vault keys and enclave keys that earlier versions kept in the keyring, of
// every account, without reading them; returns at once.
void removeKeyringKeysOfEarlierVersions(Keychain& keychain);

} // namespace quiventra::BiometricKeyStores
