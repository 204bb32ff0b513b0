/*
 * Hands the shared helpers over to a new enclave store, and clears the keyring of two services'
 * items.
 */
#include "QuiventraKit/security/BiometricKeyStores.h"

#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"

namespace quiventra::BiometricKeyStores {

std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory,
                                                   std::shared_ptr<SecureEnclave> enclave,
                                                   std::shared_ptr<LocalAuthentication> authentication) {
    return std::make_shared<SecureEnclaveBiometricKeyStore>(privateDirectory, std::move(enclave),
                                                            std::move(authentication));
}

void removeKeyringKeysOfEarlierVersions(Keychain& keychain) {
    // Two independent deletions, one per service. The empty reply drops both statuses, so
    // itemNotFound, the normal answer once nothing is left, passes without notice.
    for (const QString& service : {KeychainBiometricKeyStore::defaultService, SecureEnclave::keyService})
        keychain.removeEveryAccountAsync(service.toStdString(), [](Keychain::Status) {});
}

} // namespace quiventra::BiometricKeyStores
