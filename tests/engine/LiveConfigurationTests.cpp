/*
 * Checks the ready-made live and filling configurations against file stores in a temporary data
 * directory. The fixture redirects XDG_DATA_HOME before a test builds a configuration, and the
 * expected paths derive from the same directory. The live test saves through one configuration and
 * starts an engine on another, so the state can pass between them only through the files.
 */
#include "EngineTestSupport.h"
#include "tests/support/GnomeKeyring.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The live stores over a private keyring and a temporary data directory.
class LiveConfiguration : public ::testing::Test {
protected:
    LiveConfiguration() {
        application();
        // Must come before live() or autoFill(), whose stores are expected under this directory.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    // The environment belongs to the whole process, so a later test would otherwise be pointed at
    // a directory that is removed with `data`.
    ~LiveConfiguration() override { qunsetenv("XDG_DATA_HOME"); }

    QString privateDirectory() const { return QDir(data.path()).filePath("Quiventra"); }

    QTemporaryDir data;
    test::GnomeKeyring keyring;
};

} // namespace

TEST_F(LiveConfiguration, KeepsBothFilesInThePrivateDirectoryWithNewStoresEachTime) {
    const QUrl server("https://vault.example.com");
    const VaultClient::Configuration first = VaultClient::Configuration::live(server);
    const VaultClient::Configuration second = VaultClient::Configuration::live(server);
    EXPECT_FALSE(first.offlineOnly);
    EXPECT_EQ(first.serverURL, server);
    EXPECT_EQ(first.deviceName, "Quiventra on Linux");
    EXPECT_EQ(first.deviceType, DeviceType::macos);
    // Equal settings must still give separate objects; the stores are compared by pointer, not by
    // content.
    EXPECT_NE(first.session, second.session);
    EXPECT_NE(first.storage, second.storage);
    EXPECT_NE(first.tokens, second.tokens);
    EXPECT_NE(first.biometrics, second.biometrics);

    const auto* storage = dynamic_cast<const FileVaultStorage*>(first.storage.get());
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->directory(), privateDirectory());
    EXPECT_EQ(storage->sessionDirectory(), privateDirectory());

    // A new engine over the same files starts locked on the cached account.
    CachedVault vault(server.toString(), sampleAccount());
    // Nothing here unlocks the engine, so this text never has to open as a real session.
    vault.sealedSession = "v1.SEALED";
    // Saved before the client is built, because the engine picks its starting state from the
    // files.
    first.storage->save(vault);
    VaultClient client(second);
    EXPECT_EQ(client.state(), VaultClient::State::locked);
    EXPECT_EQ(client.account(), sampleAccount());
}

TEST_F(LiveConfiguration, TheFillingConfigurationIsOfflineWithoutSessionMaterial) {
    const VaultClient::Configuration configuration = VaultClient::Configuration::autoFill();
    EXPECT_TRUE(configuration.offlineOnly);
    EXPECT_EQ(configuration.serverURL, VaultClient::defaultServerURL());
    // The build's default, https or local.
    EXPECT_TRUE(ServerAddress::isAllowedServerURL(configuration.serverURL));
    // A save that reports false shows that this token store refuses to keep a session token.
    EXPECT_FALSE(awaitTask(configuration.tokens->save("token", "acc-1")));
    const auto* storage = dynamic_cast<const FileVaultStorage*>(configuration.storage.get());
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->directory(), privateDirectory());
    // The cache directory is the same as in the live configuration, but there is no place for a
    // session file.
    EXPECT_EQ(storage->sessionDirectory(), std::nullopt);
}
