#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/FileVaultStorage.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/platform/InfoDictionary.h"
#include "QuiventraKit/platform/VaultPaths.h"
#include "QuiventraKit/security/BiometricKeyStores.h"
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "QuiventraKit/security/MemorySessionTokenStore.h"
#include "QuiventraKit/settings/DeviceInfo.h"

namespace quiventra {

VaultConfiguration VaultConfiguration::live(const QUrl& serverURL) {
    auto storage = std::make_shared<FileVaultStorage>(VaultPaths::cacheDirectory(VaultPaths::appGroup),
                                                      VaultPaths::privateDirectory());
    auto biometrics = BiometricKeyStores::platformDefault(VaultPaths::privateDirectory());
    auto session = APIClient::makeDefaultSession();
    VaultConfiguration configuration(std::move(storage), std::move(biometrics), DeviceInfo::name(),
                                     DeviceInfo::type, std::move(session), serverURL);
    // Without a private access group the store refuses every token; signing in still works.
    configuration.tokens = std::make_shared<KeychainSessionTokenStore>(
        KeychainSessionTokenStore::defaultService,
        KeychainSessionTokenStore::privateAccessGroupFromBundle(InfoDictionary::main()));
    configuration.writesInBackground = true;
    return configuration;
}

VaultConfiguration VaultConfiguration::autoFill() {
    auto storage =
        std::make_shared<FileVaultStorage>(VaultPaths::cacheDirectory(VaultPaths::appGroup), std::nullopt);
    auto biometrics = std::make_shared<KeychainBiometricKeyStore>(
        KeychainBiometricKeyStore::defaultService,
        KeychainBiometricKeyStore::accessGroupFromBundle(InfoDictionary::main()));
    VaultConfiguration configuration(std::move(storage), std::move(biometrics), DeviceInfo::name(),
                                     DeviceInfo::type, APIClient::makeDefaultSession(),
                                     VaultClient::defaultServerURL());
    configuration.tokens = std::make_shared<UnavailableSessionTokenStore>();
    configuration.offlineOnly = true;
    return configuration;
}

} // namespace quiventra
