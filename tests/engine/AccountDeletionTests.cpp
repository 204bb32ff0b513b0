/*
 * Checks what remains of an account once it is deleted: the cache, session token and biometric key
 * on the device, the files on disk, and the account on the server. Each test signs in an engine
 * against the fixture's server, deletes the account or interrupts the deletion, and then inspects
 * the storage and the request log. One test has the engine write on a background thread, where a
 * late write could bring files back.
 */
#include "AccountFixture.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

class AccountDeletionTest : public AccountFixture {};

} // namespace

TEST_F(AccountDeletionTest, LeavesNoCacheTokenOrBiometricKeyAndTheAccountIsGone) {
    auto deviceStorage = std::make_shared<MemoryVaultStorage>();
    auto vault = engineOn(deviceStorage);
    awaitTask(vault->login(email, keys.password)); // keeps the session in the token store
    vault->enableBiometricUnlock();
    // Held separately so that the store can still be asked for the token after the deletion, when
    // the engine no longer has an account.
    const std::shared_ptr<SessionTokenStore> tokens = vault->configuration().tokens;
    ASSERT_TRUE(awaitTask(tokens->load(account.id)));
    ASSERT_TRUE(biometrics->hasKey(account.id));

    // A wrong password is turned down before anything is sent: the vault stays unlocked and the
    // log holds no delete request. That also means the single request counted further down belongs
    // to the second call.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteAccount("not it")); }),
              Code::wrongPassword);
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
    EXPECT_TRUE(bodiesSentTo("/api/v1/accounts/delete").isEmpty());

    awaitTask(vault->deleteAccount(keys.password));

    ASSERT_EQ(bodiesSentTo("/api/v1/accounts/delete").size(), 1);
    EXPECT_EQ(Base64URL::decode(bodiesSentTo("/api/v1/accounts/delete")[0]["authKey"].toString()),
              keys.authKey.view().toByteArray());
    EXPECT_EQ(vault->state(), VaultClient::State::loggedOut);
    EXPECT_FALSE(vault->account());
    EXPECT_FALSE(deviceStorage->load());
    EXPECT_FALSE(awaitTask(tokens->load(account.id)));
    EXPECT_FALSE(biometrics->hasKey(account.id));
    EXPECT_FALSE(vault->isBiometricUnlockEnabled());
    // Signing in afresh with the right password fails, so the account is gone from the server and
    // not just from this device.
    EXPECT_THROW(signedInDevice(keys.password), APIError);
}

TEST_F(AccountDeletionTest, LeavesNoFileOnDisk) {
    QTemporaryDir data;
    const QString directory = data.filePath("vault");
    VaultClient vault(VaultClient::Configuration(std::make_shared<FileVaultStorage>(directory), biometrics,
                                                 "Test device", DeviceType::macos, network, url));
    awaitTask(vault.login(email, keys.password));
    // Reads the folder anew on each call and includes hidden files, so leftovers under other names
    // count too. A folder that was removed altogether also gives an empty list.
    const auto files = [&directory] {
        return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Both files must exist first, or the empty listing after the deletion would prove nothing.
    ASSERT_TRUE(files().contains(FileVaultStorage::fileName()));
    ASSERT_TRUE(files().contains(FileVaultStorage::sessionFileName()));

    awaitTask(vault.deleteAccount(keys.password));

    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(vault.state(), VaultClient::State::loggedOut);
}

// Saves queued on the writer thread never outlive a logout or the account's deletion, and the last
// one reaches the disk before the engine goes.
TEST_F(AccountDeletionTest, WritesInTheBackgroundNeverOutliveTheAccount) {
    QTemporaryDir data;
    const QString directory = data.filePath("vault");
    const auto files = [&directory] {
        return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Each call opens a new storage object on the same folder, so the second engine starts from
    // what the first one left on disk and not from shared memory.
    const auto configuration = [&] {
        VaultClient::Configuration c(std::make_shared<FileVaultStorage>(directory), biometrics, "Test device",
                                     DeviceType::macos, network, url);
        c.writesInBackground = true;
        return c;
    };
    VaultItem kept(ItemType::note, "Kept", newID(), QDateTime::currentDateTimeUtc());
    {
        VaultClient vault(configuration());
        awaitTask(vault.login(email, keys.password));
        awaitTask(vault.saveItem(kept));
        // Follows the save at once, while its write may still be queued. The folder has to be
        // empty as soon as the logout is done, with no later write putting the cache back.
        awaitTask(vault.logout());
        EXPECT_EQ(files(), QStringList());
        // The engine is destroyed right after this sign-in, so writes still pending must be
        // finished before the block ends. The next engine starts locked, not logged out, only if
        // they were.
        awaitTask(vault.login(email, keys.password));
    }
    {
        VaultClient vault(configuration()); // the sign-in and its sync reached the disk
        ASSERT_EQ(vault.state(), VaultClient::State::locked);
        awaitTask(vault.unlock(keys.password));
        ASSERT_EQ(vault.items().size(), 1);
        qint64 revision = 0;
        // Five saves follow one another without waiting for the disk. Each starts from the
        // engine's current item, and revision ends as that of the fifth, the one the file must
        // reach.
        for (int i = 0; i < 5; ++i) {
            VaultItem item = vault.items().first();
            item.notes = QString::number(i);
            revision = *awaitTask(vault.saveItem(item)).item.revision; // offered to the writer
        }
        // Saves that came while a write was under way are written once it ends, the newest only.
        const auto onDisk = [&] {
            // Loads through a separate storage object, so the result comes from the file and not
            // from the engine's memory; it is 0 when there is no cache to load.
            const std::optional<CachedVault> cache = FileVaultStorage(directory).load();
            return cache ? cache->items.value(kept.id).revision : 0;
        };
        QDeadlineTimer deadline(10000);
        // Waits up to 10 seconds but keeps this thread's event loop running, since a plain sleep
        // would hold up work delivered through it. A timeout only ends the loop, and the check
        // below reports it.
        while (onDisk() != revision && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(onDisk(), revision);
        awaitTask(vault.deleteAccount(keys.password));
        EXPECT_EQ(files(), QStringList());
    }
    // Looked at again after the engine is destroyed, because a write flushed on the way out would
    // recreate the files.
    EXPECT_EQ(files(), QStringList());
}

TEST_F(AccountDeletionTest, ALockBeforeTheRequestKeepsTheAccount) {
    auto vault = unlockedEngine(storage);
    server.clearRequestLog();
    // A QCoro task starts running when it is called and goes on until it first suspends, so the
    // deletion is already under way when lock() comes. Awaiting it here instead would let it
    // finish first.
    QCoro::Task<> deleting = vault->deleteAccount(keys.password);
    vault->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(deleting)); }), Code::locked);
    EXPECT_TRUE(bodiesSentTo("/api/v1/accounts/delete").isEmpty());
    // The cache is still there and a new sign-in works, so the interrupted deletion changed
    // nothing on either side.
    EXPECT_TRUE(storage->load());
    EXPECT_EQ(signedInDevice(keys.password)->state(), VaultClient::State::unlocked);
}
