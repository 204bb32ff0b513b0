#include "ItemSaveFixture.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

const std::string unavailable =
    R"("status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}})";

// Item saves that a lock cut off while their upload was on its way, and what the first sync after
// the next unlock makes of them.
class HeldSave : public ItemSaveTest {
protected:
    std::unique_ptr<VaultClient> other;

    // The next `times` uploads of the item (0: every one) meet `reply` (the members of a script).
    void troubleUploadsOf(const QString& id, const std::string& reply, int times = 1) const {
        server.scriptReply(R"({"method": "PUT", "path": "/api/v1/items/)" + id.toStdString() +
                           R"(", "times": )" + std::to_string(times) + ", " + reply + "}");
    }

    // Saves the item and locks at once: the save fails with locked, and its upload, no longer
    // awaited, reaches the server.
    void saveAndLock(VaultClient& vault, const VaultItem& item) const {
        const qsizetype before = itemPuts(item.id);
        QCoro::Task<SaveOutcome> saving = vault.saveItem(item);
        vault.lock();
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(saving)); }), Code::locked);
        ASSERT_TRUE(awaitLogged(server, "PUT", "/api/v1/items/" + item.id, before));
    }

    void unlockAndSync(VaultClient& vault) const {
        unlock(vault);
        awaitTask(vault.sync());
    }

    // The items of the account as another device finds them, by name; they stay readable while
    // that device is kept (its end wipes them).
    QMap<QString, VaultItem> elsewhere() {
        QMap<QString, VaultItem> byName;
        other = unlockedEngine(secondDeviceStorage());
        for (const VaultItem& item : other->items()) {
            EXPECT_FALSE(byName.contains(item.name)) << item.name.toStdString() << " is there twice";
            byName.insert(item.name, item);
        }
        return byName;
    }
};

} // namespace

TEST_F(HeldSave, ASaveTheLockCutOffReachesTheServerOnceAfterTheUnlock) {
    struct Case {
        const char* name;
        std::string trouble; // what the upload the lock left alone meets
        bool isNew;
        bool quitWhileLocked;
    };
    const Case cases[] = {
        {"refused with 503", unavailable, false, false},
        {"connection dropped", R"("mode": "drop")", false, false},
        {"stored, its answer lost", R"("mode": "commitThenDrop")", false, false},
        {"a new item, refused", unavailable, true, false},
        {"refused, then the program quit", unavailable, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vault = unlockedEngine(storage);
        VaultItem typed = c.isNew ? newLogin(c.name) : save(*vault, newLogin(c.name)).item;
        typed.login->password = "typed";
        troubleUploadsOf(typed.id, c.trouble);
        saveAndLock(*vault, typed);
        if (c.quitWhileLocked)
            vault = engine(); // the held write is part of the stored snapshot

        unlockAndSync(*vault);
        EXPECT_FALSE(vault->notice());
        EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
        ASSERT_TRUE(find(*vault, typed.id));
        EXPECT_EQ(find(*vault, typed.id)->login->password, "typed");
        const QMap<QString, VaultItem> seen = elsewhere();
        ASSERT_TRUE(seen.contains(c.name));
        EXPECT_EQ(seen[c.name].id, typed.id);
        EXPECT_EQ(seen[c.name].login->password, "typed");
        EXPECT_FALSE(seen.contains(QString(c.name) + VaultClient::conflictSuffix()));
    }
}

TEST_F(HeldSave, AHeldSaveOverAnotherDevicesEditIsKeptAsAConflictCopy) {
    auto vault = unlockedEngine(storage);
    VaultItem typed = save(*vault, newLogin("Bank")).item;
    typed.login->password = "typed";
    troubleUploadsOf(typed.id, unavailable);
    saveAndLock(*vault, typed); // the lock zeroes the texts of every copy of the model's items
    VaultItem theirs = newLogin("Bank", "theirs");
    theirs.id = typed.id;
    putItem(signIn().token, theirs, typed.revision);

    unlockAndSync(*vault);
    EXPECT_EQ(vault->notice(), "\u201C"
                               "Bank\u201D was changed on another device. Your edit was saved as \u201C"
                               "Bank (conflict copy)\u201D.");
    EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
    const QMap<QString, VaultItem> seen = elsewhere();
    EXPECT_EQ(seen.keys(), (QStringList{"Bank", "Bank (conflict copy)"}));
    EXPECT_EQ(seen["Bank"].login->password, "theirs");
    EXPECT_EQ(seen["Bank (conflict copy)"].login->password, "typed");
    EXPECT_EQ(find(*vault, seen["Bank (conflict copy)"].id), seen["Bank (conflict copy)"]);
}

// A busy server, or none at all, is met again later: the write waits for the next sync.
TEST_F(HeldSave, AHeldSaveThatMeetsABusyServerAgainWaitsForTheNextSync) {
    auto vault = unlockedEngine(storage);
    VaultItem typed = save(*vault, newLogin("Bank")).item;
    typed.login->password = "typed";
    troubleUploadsOf(typed.id, unavailable, 2); // the upload the lock left alone, and its resend
    saveAndLock(*vault, typed);

    unlockAndSync(*vault);
    EXPECT_FALSE(vault->notice());
    EXPECT_EQ(storage->load()->heldWrites.size(), 1);
    EXPECT_EQ(find(*vault, typed.id)->login->password, "first");

    awaitTask(vault->sync());
    EXPECT_FALSE(vault->notice());
    EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
    EXPECT_EQ(find(*vault, typed.id)->login->password, "typed");
    EXPECT_EQ(elsewhere()["Bank"].login->password, "typed");
}

// A refusal that another attempt would meet again ends the write, and the notice names the item.
TEST_F(HeldSave, AHeldSaveTheServerRefusesIsDroppedAndTheNoticeNamesIt) {
    auto vault = unlockedEngine(storage);
    VaultItem typed = save(*vault, newLogin("Bank")).item;
    typed.login->password = "typed";
    troubleUploadsOf(
        typed.id, R"("status": 400, "body": {"error": {"code": "bad_request", "message": "Refused."}})", 0);
    saveAndLock(*vault, typed);

    unlockAndSync(*vault);
    EXPECT_EQ(vault->notice(), "\u201C"
                               "Bank\u201D was not saved: the vault locked during the save, and saving it "
                               "again afterwards failed. Refused.");
    EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
    EXPECT_EQ(find(*vault, typed.id)->login->password, "first");
    server.clearScripts();
    EXPECT_EQ(elsewhere()["Bank"].login->password, "first");
}
