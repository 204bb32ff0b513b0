/*
 * Fills a configuration from the caller's arguments and gives it a memory token store of its own,
 * which live() and autoFill() replace afterwards, as must other configurations that keep their
 * tokens elsewhere.
 */
#include "QuiventraKit/engine/VaultConfiguration.h"

#include "QuiventraKit/security/MemorySessionTokenStore.h"

namespace quiventra {

VaultConfiguration::VaultConfiguration(std::shared_ptr<VaultStorage> storage,
                                       std::shared_ptr<BiometricKeyStore> biometrics, QString deviceName,
                                       DeviceType deviceType, std::shared_ptr<NetworkSession> session,
                                       QUrl serverURL)
    : storage(std::move(storage)), biometrics(std::move(biometrics)),
      tokens(std::make_shared<MemorySessionTokenStore>()), deviceName(std::move(deviceName)),
      deviceType(deviceType), session(std::move(session)), serverURL(std::move(serverURL)) {}

} // namespace quiventra
