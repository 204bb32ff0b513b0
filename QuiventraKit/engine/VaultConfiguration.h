#pragma once

#include "QuiventraKit/api/DeviceType.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace quiventra {

class BiometricKeyStore;
class Keychain;
class NetworkSession;
class SessionTokenStore;
class VaultStorage;

// What an engine is built with: its stores, the identity it signs in with, its network session and
// server, and whether it may contact the server at all. Every field can be read and replaced.
//
// Spread over VaultConfiguration.cpp and VaultConfigurationLive.cpp (the live configurations).
struct VaultConfiguration {
    std::shared_ptr<VaultStorage> storage;
    std::shared_ptr<BiometricKeyStore> biometrics;
    std::shared_ptr<SessionTokenStore> tokens;
    // The keyring the stores ask, whose prompts the engine reports (isWaitingForKeychain); none
    // when no store asks one.
    std::shared_ptr<Keychain> keychain;
    QString deviceName;
    DeviceType deviceType = DeviceType::macos;
    std::shared_ptr<NetworkSession> session;
    QUrl serverURL;
    // The engine never contacts the server and keeps only what a filling component needs.
    bool offlineOnly = false;
    // The engine saves its snapshot on a writer thread of its own (CacheWriter) instead of inside
    // the operation that changed it; the application's configuration does, so that no save of the
    // whole cache holds up the GUI thread.
    bool writesInBackground = false;

    // With a new, empty memory token store; not offline.
    VaultConfiguration(std::shared_ptr<VaultStorage> storage, std::shared_ptr<BiometricKeyStore> biometrics,
                       QString deviceName, DeviceType deviceType, std::shared_ptr<NetworkSession> session,
                       QUrl serverURL);

    // The application's configuration: the cache and session files in the private directory, the
    // machine's biometric store, the keyring token store, a new network session. Each call makes
    // new stores and a new session.
    static VaultConfiguration live(const QUrl& serverURL);
    // Begins on a worker what the live configuration's engine asks for first, for a start of the
    // program that makes one next: the cache's head (FileVaultStorage::readHeadAhead, which says
    // when it may be called).
    static void prepareLive();
    // Makes the keyring (SecretServiceKeychain), whose loop connects to the session bus at once:
    // the live configuration's first keyring call then finds the bus open. It makes no Qt object,
    // so a start of the program calls it first, before the application object.
    static void connectKeyringAhead();
    // Read-only and offline, for a component that only fills passwords: the cache file without the
    // session file, the keyring biometric store, no token store, the default server.
    static VaultConfiguration autoFill();
};

} // namespace quiventra
