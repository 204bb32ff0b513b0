/*
 * Starts engines on a cache file whose list of held writes has been edited from outside, and
 * checks what the next sync sends. One save is cut off by a lock so that it stays in the file as a
 * genuine held write, and each case then puts a bad write in front of it. The sync must drop the
 * bad one with a notice, still send the genuine one and leave the stored item alone. A second
 * device shows what actually reached the server.
 */
#include "ItemSaveFixture.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// A cache file on disk that holds, besides a save the lock cut off, a held write this device never
// made: planted there, or left damaged.
class PlantedHeldWrite : public ItemSaveTest {
protected:
    // Declared before directory, whose initializer asks it for a path.
    QTemporaryDir data;
    QString directory = data.filePath("vault");

    void SetUp() override {
        ItemSaveTest::SetUp();
        FileVaultStorage(directory).save(*storage->load()); // as sign-in leaves it
    }

    // The engine of the program, started on the cache file.
    std::unique_ptr<VaultClient> started() const {
        VaultClient::Configuration configuration(std::make_shared<FileVaultStorage>(directory), biometrics,
                                                 "Test device", DeviceType::macos, network, url);
        return std::make_unique<VaultClient>(std::move(configuration));
    }

    CachedVault onDisk() const { return *FileVaultStorage(directory).load(); }

    // Adds the held write to the front of the cache file's list, as text.
    void plant(const QJsonObject& write) const {
        QFile file(FileVaultStorage(directory).cachePath());
        // A failed ASSERT returns from this helper only, and the test that called it runs on.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject cache = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray held = cache["heldWrites"].toArray();
        // In front, so that a sync which stopped at the unreadable write would never reach the
        // genuine save behind it.
        held.prepend(write);
        cache["heldWrites"] = held;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(cache).toJson(QJsonDocument::Compact));
    }
};

} // namespace

TEST_F(PlantedHeldWrite, OneThatDoesNotOpenAsItsItemIsNotSentAndTheOthersAre) {
    auto vault = started();
    unlock(*vault);
    const VaultItem bank = save(*vault, newLogin("Bank", "kept")).item;
    const VaultItem typed = newLogin("Typed", "typed");
    // The 503 keeps the server from accepting "Typed", so the save is still held when the vault
    // locks.
    server.scriptReply(
        R"({"method": "PUT", "path": "/api/v1/items/)" + typed.id.toStdString() +
        R"(", "status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}}})");
    const qsizetype before = itemPuts(typed.id);
    QCoro::Task<SaveOutcome> saving = vault->saveItem(typed);
    vault->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(saving)); }), Code::locked);
    // Waits for the request to be logged before the engine goes, so the program quits with the
    // save already tried once.
    ASSERT_TRUE(awaitLogged(server, "PUT", "/api/v1/items/" + typed.id, before));
    vault.reset(); // the program quits
    const HeldWrite held = onDisk().heldWrites.value(0);
    ASSERT_EQ(held.id, typed.id);

    const QString strayID = newID();
    // The first row's data is not sealed at all. The second carries the sealed data of "Typed"
    // under the id of "Bank", with the right base revision, so only the mismatch between data and
    // item can give it away.
    const struct {
        const char* name;
        QJsonObject write;
        QString notice;
    } cases[] = {
        {"a new item in plain text",
         {{"kind", "item"}, {"id", strayID}, {"data", R"({"type":"login","name":"Planted"})"}},
         "The item " + strayID +
             " was not sent to the server. What this device kept of the change could not be read."},
        {"another item's row over a stored item at its revision",
         {{"kind", "item"},
          {"id", bank.id},
          {"data", QString::fromUtf8(*held.data)},
          {"baseRevision", *bank.revision}},
         "\u201C"
         "Bank\u201D was not sent to the server. What this device kept of the change could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plant(c.write);
        server.clearRequestLog();

        vault = started();
        unlock(*vault);
        awaitTask(vault->sync());
        EXPECT_EQ(serverRequests(server).filter("/api/v1/items/"),
                  QStringList{"PUT /api/v1/items/" + typed.id});
        EXPECT_EQ(vault->notice(), c.notice);
        EXPECT_TRUE(onDisk().heldWrites.isEmpty());
        EXPECT_EQ(find(*vault, bank.id)->login->password, "kept");
        auto other = unlockedEngine(secondDeviceStorage());
        // The other device reads from the server, so a planted item or an overwritten "Bank" would
        // show up here even if this device hid it.
        EXPECT_EQ(names(*other), (QStringList{"Bank", "Typed"}));
        EXPECT_EQ(find(*other, bank.id)->login->password, "kept");

        vault.reset();
        // The sync has emptied the list, so the genuine save is put back alone and the next case
        // starts from the same list.
        CachedVault again = onDisk(); // the cut-off save once more, for the next case
        again.heldWrites = {held};
        FileVaultStorage(directory).save(again);
    }
}
