#pragma once

// One account registered and signed in on a local server for a benchmark run, the item shape of
// its 10,000-item vault, and engines over that account.

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/model/VaultID.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DevServerProcess.h"

#include <QDateTime>

#include <memory>

namespace quiventra::bench {

constexpr int itemCount = 10000;

// A login of about 1 KiB.
inline VaultItem benchItem(int index, const QDateTime& now) {
    VaultItem item(ItemType::login, QStringLiteral("Item %1").arg(index), VaultID::newID(), now);
    item.notes = QString(900, QLatin1Char('n'));
    return item;
}

struct BenchAccount {
    test::DevServerProcess server;
    QUrl url{QString::fromStdString(server.baseUrl())};
    std::shared_ptr<NetworkSession> network = APIClient::makeDefaultSession();
    QString password = QStringLiteral("correct horse battery staple");
    QByteArray salt = QByteArray(16, 's');
    SecretBytes vaultKey = VaultCrypto::generateVaultKey();
    Account account;
    QString token;

    BenchAccount() {
        test::application();
        const SecretBytes master = VaultCrypto::deriveMasterKey(password, salt, KdfParams::defaults());
        const VaultCrypto::Subkeys keys = VaultCrypto::deriveSubkeys(master);
        const QString authKey = Base64URL::encode(keys.authKey.view());
        test::awaitTask(api().registerAccount("bench@example.com", authKey, Base64URL::encode(salt),
                                              KdfParams::defaults(),
                                              VaultCrypto::seal(keys.kek, vaultKey.view(), AD::vaultKey)));
        const LoginResponse login = test::awaitTask(
            api().login("bench@example.com", authKey, "Bench", DeviceType::macos, std::nullopt));
        account = login.account;
        token = login.token;
    }

    APIClient api() const { return APIClient(url, network); }

    // The cache sign-in leaves: the account and its sealed session, no rows.
    CachedVault signedInCache() const {
        CachedVault cache(url.toString(), account);
        cache.sealedSession = KeyChecks::sealSession(token, vaultKey, account.id);
        return cache;
    }

    // An engine over the store; with `inBackground`, saving as the application's configuration does.
    std::unique_ptr<VaultClient> engine(std::shared_ptr<VaultStorage> storage,
                                        bool inBackground = false) const {
        VaultClient::Configuration configuration(
            std::move(storage),
            std::make_shared<MemoryBiometricKeyStore>(
                BiometricAvailability::available(BiometricKind::touchID)),
            "Bench", DeviceType::macos, network, url);
        configuration.writesInBackground = inBackground;
        return std::make_unique<VaultClient>(std::move(configuration));
    }
};

} // namespace quiventra::bench
