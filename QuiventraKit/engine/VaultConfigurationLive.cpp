// The live configuration: the one place that builds the live platform objects of this machine
// (the Secret Service, Polkit, the enclave helper, the system clipboard, the boot clock, curl) and the
// application's engine configuration on them. Everything else receives these objects from here, or a fake.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/platform/BootClockTimerSource.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"
#include "QuiventraKit/platform/DBusSecureEnclave.h"
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "QuiventraKit/platform/SecretServiceKeychain.h"
#include "QuiventraKit/platform/SystemPasteboard.h"
#include "QuiventraKit/platform/VaultPaths.h"
#include "QuiventraKit/security/BiometricKeyStores.h"
#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "QuiventraKit/security/MemorySessionTokenStore.h"
#include "QuiventraKit/security/SecureClipboard.h"
#include "QuiventraKit/settings/DeviceInfo.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace quiventra {

std::shared_ptr<Keychain> Keychain::secretService() {
    // Never destroyed: a keyring call still waiting on a prompt when the program ends answers
    // nobody, after the objects that waited for it are gone.
    static const std::shared_ptr<Keychain> shared(new SecretServiceKeychain, [](Keychain*) {});
    return shared;
}

std::shared_ptr<LocalAuthentication> LocalAuthentication::systemDefault() {
    return std::make_shared<PolkitLocalAuthentication>(&QDBusConnection::systemBus);
}

std::shared_ptr<SecureEnclave> SecureEnclave::systemDefault() {
    return std::make_shared<DBusSecureEnclave>(&QDBusConnection::systemBus);
}

TimerSource& TimerSource::shared() {
    // Never destroyed: a timer still running at exit must not outlive its source.
    static TimerSource* const instance = new BootClockTimerSource;
    return *instance;
}

namespace {

// On Wayland an unfocused client cannot clear the clipboard through Qt, so the clear goes through
// wl-clipboard while the program is not the active one.
Pasteboard* makeSystemPasteboard() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return new SystemPasteboard(QGuiApplication::clipboard());
    return new SystemPasteboard(QGuiApplication::clipboard(), WaylandClipboardClear::wlClipboard(),
                                [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
}

} // namespace

SecureClipboard& SecureClipboard::shared() {
    // Never destroyed: its timer and clipboard hooks must not be torn down after the application.
    static SecureClipboard* const instance =
        new SecureClipboard(*makeSystemPasteboard(), TimerSource::shared());
    return *instance;
}

std::shared_ptr<NetworkSession> APIClient::makeDefaultSession() {
    return std::make_shared<NetworkSession>(std::make_shared<CurlHTTPTransport>());
}

namespace {

FileVaultStorage liveStorage() {
    return FileVaultStorage(VaultPaths::cacheDirectory(VaultPaths::appGroup), VaultPaths::privateDirectory());
}

std::shared_ptr<BiometricKeyStore> liveBiometrics() {
    return BiometricKeyStores::platformDefault(VaultPaths::privateDirectory(), SecureEnclave::systemDefault(),
                                               LocalAuthentication::systemDefault());
}

} // namespace

void VaultConfiguration::prepareLive() {
    liveStorage().readHeadAhead();
}

void VaultConfiguration::connectKeyringAhead() {
    Keychain::secretService();
}

VaultConfiguration VaultConfiguration::live(const QUrl& serverURL) {
    auto storage = std::make_shared<FileVaultStorage>(liveStorage());
    // Earlier versions kept these keys where every program of the user could read them.
    BiometricKeyStores::removeKeyringKeysOfEarlierVersions(*Keychain::secretService());
    VaultConfiguration configuration(std::move(storage), liveBiometrics(), DeviceInfo::name(),
                                     DeviceInfo::type, APIClient::makeDefaultSession(), serverURL);
    // Without a private access group the store refuses every token; signing in still works.
    configuration.tokens = std::make_shared<KeychainSessionTokenStore>(
        KeychainSessionTokenStore::defaultService,
        KeychainSessionTokenStore::privateAccessGroupFromBundle(InfoDictionary::main()),
        Keychain::secretService(), InfoDictionary::main());
    configuration.keychain = Keychain::secretService();
    configuration.writesInBackground = true;
    return configuration;
}

VaultConfiguration VaultConfiguration::autoFill() {
    auto storage =
        std::make_shared<FileVaultStorage>(VaultPaths::cacheDirectory(VaultPaths::appGroup), std::nullopt);
    VaultConfiguration configuration(std::move(storage), liveBiometrics(), DeviceInfo::name(),
                                     DeviceInfo::type, APIClient::makeDefaultSession(),
                                     VaultClient::defaultServerURL());
    configuration.tokens = std::make_shared<UnavailableSessionTokenStore>();
    configuration.offlineOnly = true;
    return configuration;
}

} // namespace quiventra
