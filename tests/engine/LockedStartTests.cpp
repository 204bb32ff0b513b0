#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;
using State = VaultClient::State;

namespace {

// The cache files, whose full read waits at a gate the test opens (the head read does not).
class GatedFiles : public FileVaultStorage {
public:
    using FileVaultStorage::FileVaultStorage;

    std::optional<CachedVault> load() override {
        {
            std::unique_lock guard(m_lock);
            ++m_entered;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_open; });
        }
        return FileVaultStorage::load();
    }
    void waitUntilEntered() {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_entered > 0; });
    }
    void openGate() {
        const std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_open = false;
};

class LockedStart : public SignedInAccount {
protected:
    QTemporaryDir directory;
    std::shared_ptr<GatedFiles> files = std::make_shared<GatedFiles>(directory.path());
    QString vaultID = newID();

    // The signed-in cache with rows of every kind, on disk.
    CachedVault writeCache() {
        CachedVault cache = *storage->load();
        for (const QString& name : {"Mail", "Bank"}) {
            const VaultItem item = loginItem(name);
            cache.items.insert(item.id, itemRow(item, keys.vaultKey, 1));
        }
        const SecretBytes ownKey = keyOf('o');
        cache.vaults.insert(vaultID, vaultRow(vaultID, "Family", keys.vaultKey, ownKey, 2));
        VaultItem shared = loginItem("Router");
        shared.vaultId = vaultID;
        cache.items.insert(shared.id, itemRow(shared, ownKey, 3, vaultID));
        const QString folderID = newID();
        cache.folders.insert(folderID, folderRow(folderID, "Work", keys.vaultKey, 4));
        files->save(cache);
        return cache;
    }

    std::unique_ptr<VaultClient> engineOver(std::shared_ptr<VaultStorage> over, bool inBackground) const {
        VaultClient::Configuration configuration(std::move(over), biometrics, "Test device",
                                                 DeviceType::macos, network, url);
        configuration.writesInBackground = inBackground;
        return std::make_unique<VaultClient>(std::move(configuration));
    }

    QByteArray filesOnDisk() const {
        QByteArray all;
        for (const QString& name : QDir(directory.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(directory.filePath(name));
            all += name.toUtf8() + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return all;
    }

    static void expectEveryRow(const VaultClient& vault) {
        EXPECT_EQ(vault.items().size(), 3);
        EXPECT_EQ(vault.folders().size(), 1);
        EXPECT_EQ(vault.vaults().size(), 2); // with the default vault
        EXPECT_EQ(vault.unreadableCount(), 0);
    }

    // Opens the gate once the test thread is likely to wait for the read; correct in either order.
    std::thread openGateSoon() {
        return std::thread([gated = files] {
            gated->waitUntilEntered();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gated->openGate();
        });
    }
};

} // namespace

// While only the head is in memory, nothing the engine allows while locked, nor its end, writes the
// cache; the rows read on the worker unlock it, by password or biometric key, and stay on disk.
TEST_F(LockedStart, EveryOperationWhileLockedKeepsEveryRowAndUnlockShowsThemAll) {
    for (const bool inBackground : {false, true}) {
        for (const bool biometric : {false, true}) {
            SCOPED_TRACE(std::string(inBackground ? "writes in background" : "writes at once") +
                         (biometric ? ", biometric unlock" : ", password"));
            files = std::make_shared<GatedFiles>(directory.path());
            const CachedVault written = writeCache();
            const QByteArray before = filesOnDisk();
            {
                auto vault = engineOver(files, inBackground); // the gate holds the rows back
                ASSERT_EQ(vault->state(), State::locked);
                EXPECT_EQ(vault->account(), account);
                vault->lock();
                vault->disableBiometricUnlock();
                vault->refreshBiometricState();
                vault->setNotice(QStringLiteral("Notice"));
                EXPECT_EQ(failureCode<VaultError>([&] { vault->enableBiometricUnlock(); }), Code::locked);
                EXPECT_EQ(failureCode<VaultError>([&] { vault->setServerURL(QUrl("http://localhost:1")); }),
                          Code::notLoggedIn);
                EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->sync()); }), Code::locked);
                EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->saveItem(loginItem("New"))); }),
                          Code::locked);
                EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->login(email, keys.password)); }),
                          Code::notLoggedIn);
                EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock("")); }),
                          Code::emptyPassword);
                EXPECT_EQ(filesOnDisk(), before);
                files->openGate();
                EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock("wrong")); }),
                          Code::wrongPassword);
            }
            EXPECT_EQ(filesOnDisk(), before);

            if (biometric)
                biometrics->store(keys.vaultKey, account.id);
            auto vault = engineOver(files, inBackground);
            files->openGate();
            if (biometric)
                awaitTask(vault->unlockWithBiometrics("Unlock"));
            else
                unlock(*vault);
            ASSERT_EQ(vault->state(), State::unlocked);
            expectEveryRow(*vault);
            vault->lock();
            vault.reset();
            EXPECT_EQ(files->load(), written);
        }
    }
}

// The engine may be dropped at once (the app quits while locked): its end waits for the read on
// the worker, an unlock waiting for it unwinds without the engine, and nothing is written.
TEST_F(LockedStart, AnEngineDroppedDuringTheFullReadWaitsForItAndWritesNothing) {
    writeCache();
    const QByteArray before = filesOnDisk();
    auto vault = engineOver(files, true);
    files->waitUntilEntered();
    QCoro::Task<> unlocking = vault->unlock(keys.password); // waits for the rows
    std::thread opener = openGateSoon();
    vault.reset();
    opener.join();
    EXPECT_THROW(awaitTask(std::move(unlocking)), EngineGone);
    EXPECT_EQ(filesOnDisk(), before);
}

// An unlock begun before the rows are in derives the key while they come; when the file was
// replaced meanwhile by one with other key settings (another salt here), it derives again with those.
TEST_F(LockedStart, AnUnlockDuringTheFullReadDerivesAgainWhenTheRowsBringOtherKeySettings) {
    CachedVault replaced = writeCache();
    auto vault = engineOver(files, false);
    ASSERT_EQ(vault->state(), State::locked);

    const QByteArray salt(16, 't');
    const VaultCrypto::Subkeys renewed =
        VaultCrypto::deriveSubkeys(VaultCrypto::deriveMasterKey(keys.password, salt, keys.kdf));
    replaced.account.salt = Base64URL::encode(salt);
    replaced.account.protectedVaultKey = VaultCrypto::seal(renewed.kek, keys.vaultKey.view(), AD::vaultKey);
    files->save(replaced); // the head in memory still names the first salt

    files->waitUntilEntered();
    std::thread opener = openGateSoon();
    unlock(*vault);
    opener.join();
    EXPECT_EQ(vault->state(), State::unlocked);
    EXPECT_EQ(vault->account(), replaced.account);
}

// A logout during the full read removes the files for good, even where the full read rewrites the
// cache file of the older single-file layout.
TEST_F(LockedStart, ALogoutDuringTheFullReadLeavesNothingBehind) {
    CachedVault cache = writeCache();
    cache.sealedSession.reset();
    QFile single(files->cachePath());
    ASSERT_TRUE(single.open(QIODevice::WriteOnly));
    JSONObject old = *cache.toJSON().asObject();
    old.set("sealedSession", *storage->load()->sealedSession);
    single.write(JSONValue(old).serialized());
    single.close();
    QFile::remove(*files->sessionPath());

    auto vault = engineOver(files, true);
    ASSERT_EQ(vault->state(), State::locked);
    files->waitUntilEntered();
    std::thread opener = openGateSoon();
    awaitTask(vault->logout());
    opener.join();
    EXPECT_EQ(vault->state(), State::loggedOut);
    vault.reset();
    EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(engineOver(files, true)->state(), State::loggedOut);
}

// Rows that do not read make the snapshot count as none, as an unreadable file does at start: the
// engine is logged out on the configured server, the file stays until the next sign-in replaces it.
TEST_F(LockedStart, RowsThatDoNotReadCountAsNoCacheUntilTheNextSignInReplacesThem) {
    CachedVault cache = *storage->load();
    cache.serverURL = QStringLiteral("http://localhost:9");
    JSONObject damaged = *cache.toJSON().asObject();
    damaged.set("items", JSONObject{{"i1", JSONObject{{"id", "i1"}}}}); // a row without revision
    const QByteArray bytes = JSONValue(damaged).serialized();
    QFile file(files->cachePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    files->openGate();

    for (const bool biometric : {true, false}) {
        biometrics->store(keys.vaultKey, account.id);
        auto vault = engineOver(files, false);
        ASSERT_EQ(vault->state(), State::locked);
        EXPECT_EQ(vault->serverURL(), QUrl("http://localhost:9"));
        EXPECT_EQ(failureCode<VaultError>([&] {
                      awaitTask(biometric ? vault->unlockWithBiometrics("Unlock")
                                          : vault->unlock(keys.password));
                  }),
                  Code::notLoggedIn);
        EXPECT_EQ(vault->state(), State::loggedOut);
        EXPECT_EQ(vault->account(), std::nullopt);
        EXPECT_EQ(vault->serverURL(), url);
        EXPECT_EQ(vault->lastSyncAt(), std::nullopt);
        EXPECT_FALSE(vault->isBiometricUnlockEnabled());
        if (biometric) {
            vault.reset();
            EXPECT_TRUE(filesOnDisk().contains(bytes));
            continue;
        }
        awaitTask(vault->login(email, keys.password));
        EXPECT_EQ(vault->state(), State::unlocked);
        EXPECT_EQ(files->load()->account.id, account.id);
    }
}
