#pragma once

#include "EngineTestSupport.h"
#include "SealedRows.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "QuiventraKit/security/MemorySessionTokenStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/FailureCode.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace quiventra::test {

// The one password of every test account, with its keys derived once per test process.
struct AccountKeys {
    QString password = QStringLiteral("correct horse battery staple");
    QByteArray salt = QByteArray(16, 's');
    KdfParams kdf = KdfParams::defaults();
    SecretBytes authKey;
    SecretBytes kek;
    SecretBytes vaultKey = keyOf('v');

    static const AccountKeys& shared() {
        static const AccountKeys keys = [] {
            AccountKeys k;
            const SecretBytes master = VaultCrypto::deriveMasterKey(k.password, k.salt, k.kdf);
            VaultCrypto::Subkeys sub = VaultCrypto::deriveSubkeys(master);
            k.authKey = std::move(sub.authKey);
            k.kek = std::move(sub.kek);
            return k;
        }();
        return keys;
    }
};

// An account registered and signed in on a fresh local server, and an engine's cache of it (the
// account and its sealed session) in memory storage, as sign-in leaves them.
class SignedInAccount : public ::testing::Test {
protected:
    const AccountKeys& keys = AccountKeys::shared();
    DevServerProcess server;
    QUrl url;
    std::shared_ptr<NetworkSession> network = APIClient::makeDefaultSession();
    std::shared_ptr<MemoryVaultStorage> storage = std::make_shared<MemoryVaultStorage>();
    std::shared_ptr<MemoryBiometricKeyStore> biometrics =
        std::make_shared<MemoryBiometricKeyStore>(BiometricAvailability::available(BiometricKind::touchID));
    // Set before an engine is made: the token store of its configuration, else one in memory each.
    std::shared_ptr<SessionTokenStore> tokens;
    // Likewise: the keychain whose prompts the engine reports, else none.
    std::shared_ptr<Keychain> keychain;
    QString email = QStringLiteral("ann@example.com");
    Account account;
    QString token;

    void SetUp() override {
        quiventra::test::application();
        url = QUrl(QString::fromStdString(server.baseUrl()));
        registerAccount(email);
        LoginResponse login = signIn();
        account = login.account;
        token = login.token;
        saveSession(*storage, token);
    }

    // An account on the server with the keys of the test password.
    void registerAccount(const QString& address) const {
        awaitTask(api().registerAccount(address, Base64URL::encode(keys.authKey.view()),
                                        Base64URL::encode(keys.salt), keys.kdf,
                                        VaultCrypto::seal(keys.kek, keys.vaultKey.view(), AD::vaultKey)));
    }

    // The cache sign-in leaves: the account and its sealed session.
    void saveSession(MemoryVaultStorage& into, const QString& sessionToken) const {
        CachedVault cache(url.toString(), account);
        cache.sealedSession = KeyChecks::sealSession(sessionToken, keys.vaultKey, account.id);
        into.save(cache);
    }

    // The storage of a second device signed in to the same account.
    std::shared_ptr<MemoryVaultStorage> secondDeviceStorage() const {
        auto second = std::make_shared<MemoryVaultStorage>();
        saveSession(*second, signIn().token);
        return second;
    }

    APIClient api() const { return APIClient(url, network); }

    // Another sign-in of the same account, as a second device makes it.
    LoginResponse signIn() const {
        return awaitTask(api().login(email, Base64URL::encode(keys.authKey.view()), "Test device",
                                     DeviceType::macos, std::nullopt));
    }

    std::unique_ptr<VaultClient> engine(bool offlineOnly = false) const {
        return engineOn(storage, offlineOnly);
    }

    std::unique_ptr<VaultClient> engineOn(std::shared_ptr<MemoryVaultStorage> deviceStorage,
                                          bool offlineOnly = false, VaultClient::Clocks clocks = {}) const {
        VaultClient::Configuration configuration(std::move(deviceStorage), biometrics, "Test device",
                                                 DeviceType::macos, network, url);
        configuration.offlineOnly = offlineOnly;
        if (tokens)
            configuration.tokens = tokens;
        configuration.keychain = keychain;
        return std::make_unique<VaultClient>(std::move(configuration), std::move(clocks));
    }

    // An engine on a device signed in to the account, unlocked and synced.
    std::unique_ptr<VaultClient> unlockedEngine(std::shared_ptr<MemoryVaultStorage> deviceStorage,
                                                VaultClient::Clocks clocks = {}) const {
        std::unique_ptr<VaultClient> vault = engineOn(std::move(deviceStorage), false, std::move(clocks));
        unlock(*vault);
        quiventra::test::awaitTask(vault->sync());
        return vault;
    }

    // A default-vault item stored by another device; returns the row's revision.
    qint64 putItem(const QString& deviceToken, const VaultItem& item,
                   std::optional<qint64> base = std::nullopt) {
        const Row row = itemRow(item, keys.vaultKey, 0);
        return awaitTask(api().putItem(deviceToken, item.id, *row.data, base));
    }

    // A row written straight into the server's store, unchecked.
    qint64 insertRow(QJsonObject spec) {
        spec.insert("email", email);
        const std::string reply =
            server.insertRow(QJsonDocument(spec).toJson(QJsonDocument::Compact).toStdString());
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply))
            .object()
            .value("revision")
            .toInteger();
    }
    qint64 insertItem(const VaultItem& item, std::optional<qint64> revision = std::nullopt) {
        QJsonObject spec{{"kind", "item"},
                         {"id", item.id},
                         {"data", QString::fromUtf8(*itemRow(item, keys.vaultKey, 0).data)}};
        if (revision)
            spec.insert("revision", *revision);
        return insertRow(spec);
    }

    void unlock(VaultClient& vault) const { quiventra::test::awaitTask(vault.unlock(keys.password)); }
};

} // namespace quiventra::test
