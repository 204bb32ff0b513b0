#include "QuiventraKit/security/BiometricKeyStores.h"

#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"

namespace quiventra::BiometricKeyStores {

std::shared_ptr<BiometricKeyStore> platformDefault(const QString& privateDirectory,
                                                   std::shared_ptr<Keychain> keychain,
                                                   std::shared_ptr<LocalAuthentication> authentication,
                                                   const InfoDictionary& bundle) {
    auto keychainStore = std::make_shared<KeychainBiometricKeyStore>(
        KeychainBiometricKeyStore::defaultService, KeychainBiometricKeyStore::accessGroupFromBundle(bundle),
        keychain, authentication);
    if (keychainStore->canStoreKeys() || !SecureEnclave(keychain, authentication).isAvailable())
        return keychainStore;
    return std::make_shared<SecureEnclaveBiometricKeyStore>(privateDirectory, std::move(keychain),
                                                            std::move(authentication));
}

} // namespace quiventra::BiometricKeyStores
