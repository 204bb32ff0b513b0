#include "CutOffSave.h"
#include "ItemSaveFixture.h"
#include "tests/security/ManualTimerSource.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/engine/held/HeldWriteNotice.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The held writes of an engine whose cache lives in a real folder, written on the writer thread as
// the program writes it, with its save retries on a timer the test moves.
class HeldWritesOnDisk : public ItemSaveTest {
protected:
    QTemporaryDir home;
    QString folder = home.filePath("Quiventra");
    ManualTimerSource timers;

    void SetUp() override {
        ItemSaveTest::SetUp();
        FileVaultStorage(folder).save(
            *storage->load()); // the account and its session, as sign-in leaves them
    }

    std::unique_ptr<VaultClient> engineOnDisk() {
        VaultClient::Configuration configuration(std::make_shared<FileVaultStorage>(folder), biometrics,
                                                 "Test device", DeviceType::macos, network, url);
        configuration.writesInBackground = true;
        VaultClient::Clocks clocks;
        clocks.timers = &timers;
        return std::make_unique<VaultClient>(std::move(configuration), std::move(clocks));
    }

    std::optional<CachedVault> onDisk() const { return FileVaultStorage(folder).load(); }

    QString aside() const { return folder + ".aside"; }
    // Swaps the cache's folder and what lies aside in one step: a write under way on the writer
    // thread finds the one or the other, never a gap in which it would make the folder afresh.
    bool swapWithAside() const {
        return ::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                           QFile::encodeName(aside()).constData(), RENAME_EXCHANGE) == 0;
    }

    // The password another device of the account finds for the item.
    std::optional<QString> passwordElsewhere(const QString& id) {
        const std::unique_ptr<VaultClient> other = unlockedEngine(secondDeviceStorage());
        const std::optional<VaultItem> item = find(*other, id);
        return item ? std::optional(item->login->password) : std::nullopt;
    }

    // A new item's save held in the cache, sealed as the engine sends it.
    HeldWrite heldSave(const VaultItem& item) const {
        HeldWrite write;
        write.id = item.id;
        write.data = itemRow(item, keys.vaultKey, 0).data;
        write.updatedAt = item.updatedAt.toUtf8();
        return write;
    }
};

} // namespace

// A full disk, or one that cannot be written at all, as root meets it too: the cache's folder
// replaced by a file.
TEST_F(HeldWritesOnDisk, AHeldWriteTheDiskRefusesIsToldOfAtOnceWrittenOnceTheDiskTakesItAndSent) {
    std::unique_ptr<VaultClient> vault = engineOnDisk();
    unlock(*vault);
    VaultItem typed = save(*vault, newLogin("Bank")).item;
    typed.login->password = "typed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk()->items.contains(typed.id); }, 10000));
    QFile blocking(aside());
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    ASSERT_TRUE(swapWithAside());

    saveAndLockBeforeTheAnswer(*vault, typed, server);
    // Told once a save failed while the held write was only in memory; a save that began before the
    // notice may still be under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vault->notice().has_value(); }, 10000));
    EXPECT_EQ(vault->notice(),
              "An item has a change that could not be written to disk. It waits in memory to be "
              "sent to the server, and is lost if Quiventra quits before it is sent or written.");
    EXPECT_EQ(vault->unsavedHeldWrites().size(), 1);
    EXPECT_EQ(timers.pendingCount(), 1); // the save is tried again later

    ASSERT_TRUE(swapWithAside());
    ASSERT_TRUE(QFile::remove(aside()));
    timers.advance(VaultClient::saveRetryInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vault->unsavedHeldWrites().isEmpty(); }, 10000));
    EXPECT_FALSE(vault->notice()); // its warning no longer holds
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_EQ(onDisk()->heldWrites.size(), 1);

    vault.reset(); // a quit now loses nothing: the next start sends it
    vault = engineOnDisk();
    unlock(*vault);
    awaitTask(vault->sync());
    EXPECT_EQ(passwordElsewhere(typed.id), "typed");
}

TEST_F(HeldWritesOnDisk, AHeldWriteThatDoesNotReadIsSetAsideToldOfAndKeptWhileTheOthersAreSent) {
    const VaultItem first = newLogin("First"), second = newLogin("Second");
    CachedVault cache = *onDisk();
    cache.heldWrites = {heldSave(first), heldSave(second)};
    FileVaultStorage(folder).save(cache);
    QFile file(FileVaultStorage(folder).cachePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray held = json.value("heldWrites").toArray();
    const QJsonObject unreadable{{"kind", "forgetItem"}, {"id", newID()}}; // of a later version, say
    held.insert(1, unreadable);
    json.insert("heldWrites", held);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    file.close();

    std::unique_ptr<VaultClient> vault = engineOnDisk();
    ASSERT_EQ(vault->state(), VaultClient::State::locked);
    unlock(*vault);
    EXPECT_EQ(vault->notice(),
              "A change made on this device could not be read from the local cache and was not "
              "sent to the server. It stays in the cache file as it was.");
    vault->setNotice(std::nullopt);
    awaitTask(vault->sync());
    EXPECT_FALSE(vault->notice());
    vault->lock();
    unlock(*vault);
    EXPECT_FALSE(vault->notice()); // told once
    vault.reset();                 // its last save is on disk

    const CachedVault after = *onDisk();
    EXPECT_TRUE(after.heldWrites.isEmpty());
    EXPECT_EQ(after.unreadableHeldWrites,
              QList<JSONValue>{JSONValue::parse(QJsonDocument(unreadable).toJson(QJsonDocument::Compact))});
    EXPECT_EQ(passwordElsewhere(first.id), "first");
    EXPECT_EQ(passwordElsewhere(second.id), "first");
}

TEST(HeldWriteNotice, NamesWhatOnlyMemoryKeepsAsFarAsItReads) {
    using Kind = HeldWrite::Kind;
    const QString lost = "is lost if Quiventra quits before it is sent or written.";
    const std::pair<QList<HeldWriteNotice::Unsent>, QString> cases[] = {
        {{{Kind::item, false, "Bank", "", ""}},
         "\u201CBank\u201D has a change that could not be written to disk. It waits in memory to be sent to "
         "the server, and " +
             lost},
        {{{Kind::move, false, "", "", ""}},
         "An item has a change that could not be written to disk. It waits in memory to be sent to the "
         "server, and " +
             lost},
        {{{Kind::folder, false, "", "", ""}},
         "A folder has a change that could not be written to disk. It waits in memory to be sent to the "
         "server, and " +
             lost},
        {{{Kind::item, false, "", "", ""}, {Kind::vault, true, "Office", "", ""}},
         "2 changes made on this device could not be written to disk: \u201COffice\u201D and 1 more. They "
         "wait in "
         "memory to be sent to the server, and are lost if Quiventra quits before they are sent or written."},
    };
    for (const auto& [writes, text] : cases)
        EXPECT_EQ(HeldWriteNotice::notWritten(writes), text);
    EXPECT_EQ(HeldWriteNotice::unreadable(2),
              "2 changes made on this device could not be read from the local "
              "cache and were not sent to the server. They stay in the cache "
              "file as they were.");
}
