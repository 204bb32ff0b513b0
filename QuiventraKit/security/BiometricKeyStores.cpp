#include "QuiventraKit/security/BiometricKeyStores.h"

#include "QuiventraKit/platform/VaultPaths.h"
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"

namespace quiventra::BiometricKeyStores {

std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory) {
    const auto keychain = Keychain::secretService();
    const auto authentication = LocalAuthentication::systemDefault();
    auto keychainStore = std::make_shared<KeychainBiometricKeyStore>(
        KeychainBiometricKeyStore::defaultService,
        KeychainBiometricKeyStore::accessGroupFromBundle(InfoDictionary::main()), keychain, authentication);
    if (keychainStore->canStoreKeys() || !SecureEnclave(keychain, authentication).isAvailable())
        return keychainStore;
    return std::make_shared<SecureEnclaveBiometricKeyStore>(privateDirectory, keychain, authentication);
}

std::shared_ptr<BiometricKeyStore> platformDefault() {
    return platformDefault(VaultPaths::privateDirectory());
}

} // namespace quiventra::BiometricKeyStores
