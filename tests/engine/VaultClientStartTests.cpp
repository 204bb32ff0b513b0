/*
 * Checks what a client knows right after it is made, which changes it announces, when it may
 * switch servers and what a logout removes. Each test calls application() first, puts a snapshot
 * or none into a storage, and builds the client from a Fixture's configuration. The storage and
 * the biometric store are shared pointers, so a test can still look into them once the client has
 * taken the configuration over. None of this needs a server that answers.
 */
#include "EngineTestSupport.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "QuiventraKit/security/SessionTokenStore.h"
#include "QuiventraKit/settings/DeviceInfo.h"
#include "tests/support/FailureCode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

// Differs from the address in snapshot(), so serverURL() alone tells which of the two a client
// chose.
const QUrl configured("https://configured.example.com");

struct Fixture {
    std::shared_ptr<VaultStorage> storage;
    std::shared_ptr<MemoryBiometricKeyStore> biometrics =
        std::make_shared<MemoryBiometricKeyStore>(BiometricAvailability::available(BiometricKind::touchID));

    // In the initializer the name storage means the parameter, which hides the member. Without an
    // argument the store is empty and a client starts logged out.
    explicit Fixture(std::shared_ptr<VaultStorage> storage = std::make_shared<MemoryVaultStorage>())
        : storage(std::move(storage)) {}

    // Repeated calls share the storage and the biometric store, so a change to either is seen by
    // every client built from this fixture.
    VaultClient::Configuration configuration() const {
        return VaultClient::Configuration(storage, biometrics, DeviceInfo::name(), DeviceInfo::type,
                                          APIClient::makeDefaultSession(), configured);
    }
};

CachedVault snapshot(const QString& serverURL = "https://cached.example.com") {
    CachedVault vault(serverURL, sampleAccount());
    // Kept as text with milliseconds; the client is expected to parse it into a date that still
    // has its 89 ms.
    vault.lastSyncAt = "2024-03-04T05:06:07.089Z";
    vault.revision = 12;
    return vault;
}

// A store whose snapshot cannot be read.
struct BrokenStorage : VaultStorage {
    // Both ways of loading throw, so the client meets the error at start whichever one it uses.
    std::optional<CachedVault> load() override { throw VaultStorageError("unreadable"); }
    std::optional<CachedVault> loadHead() override { throw VaultStorageError("unreadable"); }
    void clear() override {}

protected:
    void replace(const CachedVault&) override {}
};

} // namespace

TEST(VaultClientStart, WithoutASnapshotStartsLoggedOutOnTheConfiguredServer) {
    application();
    // An empty store and an unreadable one must give the same result: the storage error may not
    // leave the constructor.
    for (const std::shared_ptr<VaultStorage>& storage :
         {std::shared_ptr<VaultStorage>(std::make_shared<MemoryVaultStorage>()),
          std::shared_ptr<VaultStorage>(std::make_shared<BrokenStorage>())}) {
        Fixture fixture(storage);
        VaultClient client(fixture.configuration());
        EXPECT_EQ(client.state(), State::loggedOut);
        EXPECT_EQ(client.serverURL(), configured);
        EXPECT_EQ(client.account(), std::nullopt);
        EXPECT_FALSE(client.isBiometricUnlockEnabled());
        EXPECT_FALSE(client.configuration().offlineOnly);
    }
}

TEST(VaultClientStart, ADamagedCacheFileCountsAsNone) {
    application();
    QTemporaryDir temp;
    auto storage = std::make_shared<FileVaultStorage>(temp.path());
    QFile file(storage->cachePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A JSON object cut off after its first key: the file exists and can be read, but does not
    // parse.
    file.write("{\"serverURL\":");
    // Closing writes the buffered bytes out, which has to happen before the client reads the file.
    file.close();
    Fixture fixture(storage);
    VaultClient client(fixture.configuration());
    EXPECT_EQ(client.state(), State::loggedOut);
    EXPECT_EQ(client.serverURL(), configured);
}

TEST(VaultClientStart, ASnapshotStartsLockedWithItsAccountAndServer) {
    application();
    Fixture fixture(std::make_shared<MemoryVaultStorage>(snapshot()));
    // Filed under the id of the sample account, and before the client is made, since the flag
    // checked below is taken from the store at start.
    fixture.biometrics->store(SecretBytes::copyOf(QByteArray(32, 'k')), "acc-1");
    VaultClient client(fixture.configuration());
    EXPECT_EQ(client.state(), State::locked);
    EXPECT_EQ(client.account(), sampleAccount());
    EXPECT_EQ(client.serverURL(), QUrl("https://cached.example.com"));
    EXPECT_EQ(client.lastSyncAt(), QDateTime::fromString("2024-03-04T05:06:07.089Z", Qt::ISODateWithMs));
    EXPECT_TRUE(client.isBiometricUnlockEnabled());
    EXPECT_TRUE(client.items().isEmpty());
    EXPECT_EQ(client.notice(), std::nullopt);

    CachedVault noSync = snapshot();
    // Text that is no time must leave the last sync unset and not stop the start.
    noSync.lastSyncAt = "yesterday";
    // A new Fixture has its own, empty biometric store, so the same account now starts with
    // biometric unlock off.
    Fixture other(std::make_shared<MemoryVaultStorage>(noSync));
    VaultClient second(other.configuration());
    EXPECT_EQ(second.lastSyncAt(), std::nullopt);
    EXPECT_FALSE(second.isBiometricUnlockEnabled());
}

TEST(VaultClientStart, TakesTheCachedServerOnlyWhenItIsAnAllowedAddress) {
    application();
    const std::pair<const char*, const char*> cases[] = {
        {"https://cached.example.com:8443/base", "https://cached.example.com:8443/base"},
        {"http://localhost:8686", "http://localhost:8686"},
        {"http://192.168.1.20:8686", "https://configured.example.com"},
        {"ftp://cached.example.com", "https://configured.example.com"},
        {"not an address", "https://configured.example.com"},
        {"", "https://configured.example.com"},
    };
    for (const auto& [cached, used] : cases) {
        Fixture fixture(std::make_shared<MemoryVaultStorage>(snapshot(cached)));
        VaultClient client(fixture.configuration());
        // A refused address costs only the address: the snapshot still counts and the client
        // starts locked, not logged out.
        EXPECT_EQ(client.state(), State::locked) << cached;
        EXPECT_EQ(client.serverURL(), QUrl(used)) << cached;
    }
}

TEST(VaultClientState, NotifiesOnRealChangesAndTheNoticeOnEveryAssignment) {
    application();
    Fixture fixture(std::make_shared<MemoryVaultStorage>(snapshot()));
    VaultClient client(fixture.configuration());
    SignalCounter state(&client, &VaultClient::stateChanged);
    SignalCounter notice(&client, &VaultClient::noticeChanged);
    SignalCounter codes(&client, &VaultClient::recoveryCodesRemainingChanged);

    client.lock(); // already locked
    EXPECT_EQ(state.count, 0);
    client.setNotice(QStringLiteral("Kept your copy."));
    client.setNotice(QStringLiteral("Kept your copy."));
    client.setNotice(std::nullopt);
    // Three assignments give three signals, though the second repeats the first text, so that a
    // repeated notice can be shown again.
    EXPECT_EQ(notice.count, 3);
    client.setRecoveryCodesRemaining(std::nullopt);
    EXPECT_EQ(codes.count, 1);
}

TEST(VaultClientServer, SwitchesServersOnlyWhileLoggedOut) {
    application();
    // The snapshot makes this client start locked, so even an acceptable https address is refused.
    Fixture locked(std::make_shared<MemoryVaultStorage>(snapshot()));
    VaultClient lockedClient(locked.configuration());
    EXPECT_EQ(
        test::failureCode<VaultError>([&] { lockedClient.setServerURL(QUrl("https://other.example.com")); }),
        VaultError::Code::notLoggedIn);

    Fixture fixture;
    VaultClient client(fixture.configuration());
    SignalCounter changes(&client, &VaultClient::serverURLChanged);
    // Plain http to a machine other than this one, a scheme that is not for the web API, and an
    // https address without a host.
    for (const char* refused : {"http://192.168.1.20:8686", "ftp://other.example.com", "https:///path"})
        EXPECT_EQ(test::failureCode<VaultError>([&] { client.setServerURL(QUrl(refused)); }),
                  VaultError::Code::invalidServerURL)
            << refused;
    // Setting the address already in use announces nothing. The count of 0 also covers the three
    // refused calls, so the next one is the first signal.
    client.setServerURL(configured);
    EXPECT_EQ(changes.count, 0);
    client.setServerURL(QUrl("http://localhost:8686"));
    EXPECT_EQ(client.serverURL(), QUrl("http://localhost:8686"));
    EXPECT_EQ(changes.count, 1);
}

TEST(VaultClientLogout, ClearsEverythingLocalEvenWithoutANetwork) {
    application();
    QTemporaryDir temp;
    auto storage = std::make_shared<FileVaultStorage>(temp.path());
    // A loopback address passes the check on cached servers, so the client really holds an address
    // that cannot be reached.
    CachedVault vault = snapshot("http://127.0.0.1:9"); // nothing listens there
    vault.sessionToken = "plain-token";
    storage->save(vault);
    Fixture fixture(storage);
    fixture.biometrics->store(SecretBytes::copyOf(QByteArray(32, 'k')), "acc-1");
    VaultClient::Configuration configuration = fixture.configuration();
    // With this the account has a token in the store and another in the cache's plain field, and
    // the logout has to remove both.
    awaitTask(configuration.tokens->save("stored-token", "acc-1"));
    // Taken before the configuration is moved into the client, to ask the same token store
    // afterwards.
    const std::shared_ptr<SessionTokenStore> tokens = configuration.tokens;

    VaultClient client(std::move(configuration));
    client.setNotice(QStringLiteral("A notice"));
    SignalCounter state(&client, &VaultClient::stateChanged);
    // Must finish without throwing although the server cannot be reached; otherwise the local data
    // would outlive the logout.
    awaitTask(client.logout());

    EXPECT_EQ(client.state(), State::loggedOut);
    EXPECT_EQ(state.count, 1);
    EXPECT_EQ(client.account(), std::nullopt);
    EXPECT_EQ(client.lastSyncAt(), std::nullopt);
    EXPECT_FALSE(client.isBiometricUnlockEnabled());
    EXPECT_FALSE(fixture.biometrics->hasKey("acc-1"));
    EXPECT_EQ(awaitTask(tokens->load("acc-1")), std::nullopt);
    EXPECT_EQ(storage->load(), std::nullopt);
    // Kept: the notice and the server in use.
    EXPECT_EQ(client.notice(), QString("A notice"));
    EXPECT_EQ(client.serverURL(), QUrl("http://127.0.0.1:9"));
}

TEST(VaultClientLogout, OfflineOnlyLocksAndKeepsEverything) {
    application();
    auto storage = std::make_shared<MemoryVaultStorage>(snapshot());
    Fixture fixture(storage);
    VaultClient::Configuration configuration = fixture.configuration();
    // Set before the configuration is moved into the client, which reads it from there.
    configuration.offlineOnly = true;
    VaultClient client(std::move(configuration));
    awaitTask(client.logout());
    EXPECT_EQ(client.state(), State::locked);
    EXPECT_EQ(client.account(), sampleAccount());
    // Compares the whole snapshot, so any field lost in the logout would show.
    EXPECT_EQ(storage->load(), snapshot());
}
