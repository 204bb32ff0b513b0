#include "LostReplies.h"
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

// Item, folder and vault writes whose replies are lost on a kept-alive connection before any byte:
// each goes out only as often as the engine's own rules send it (a save once more at once, a delete
// once), and the engine reports the network failure.
namespace {

class LostRowReplyTest : public SignedInAccount {
protected:
    VaultItem stored = loginItem("Bank");
    std::unique_ptr<VaultClient> vault;
    VaultFolder folder;
    Vault work;

    void SetUp() override {
        SignedInAccount::SetUp();
        // The connection a sync leaves open must still be open when the next request goes out.
        ASSERT_EQ(server.hook("POST", "/__test/limits", R"({"keepAliveTimeoutMs": 3600000})").status, 200);
        putItem(token, stored);
        vault = unlockedEngine(storage);
        folder = awaitTask(vault->saveFolder(VaultFolder("Empty", newID())));
        work = awaitTask(vault->createVault("Work"));
    }

    struct Write {
        const char* name;
        QString method;
        QString path; // prefix
        qsizetype arrivals;
        std::function<void()> run;
    };

    // Runs the write right after a sync, so that it goes out on the connection the sync left open.
    void expectLostReply(const Write& write, const char* mode = "hangUp") {
        server.clearScripts();
        server.clearRequestLog();
        awaitTask(vault->sync());
        loseReplies(server, write.method, write.path, mode);
        EXPECT_EQ(outcomeOf(write.run), lostConnection) << write.name;
        EXPECT_EQ(requestsTo(server, write.method, write.path).size(), write.arrivals) << write.name;
        EXPECT_TRUE(cameOnAReusedConnection(server, write.method, write.path)) << write.name;
    }
};

} // namespace

TEST_F(LostRowReplyTest, SavesGoOutTwiceAndDeletesOnce) {
    const QString items = "/api/v1/items/", folders = "/api/v1/folders/", vaults = "/api/v1/vaults/";
    const Write writes[] = {
        {"item save", "PUT", items, 2,
         [&] {
             awaitTask(vault->saveItem(loginItem("New")));
         }},
        {"item edit", "PUT", items + stored.id, 2,
         [&] {
             VaultItem edited = *vault->item(stored.id);
             edited.name = "Bank, edited";
             awaitTask(vault->saveItem(edited));
         }},
        {"item delete", "DELETE", items, 1,
         [&] {
             awaitTask(vault->deleteItem(stored.id));
         }},
        {"folder save", "PUT", folders, 2,
         [&] {
             awaitTask(vault->saveFolder(VaultFolder("New", newID())));
         }},
        {"folder delete", "DELETE", folders, 1,
         [&] {
             awaitTask(vault->deleteFolder(folder.id));
         }},
        {"vault create", "PUT", vaults, 2,
         [&] {
             awaitTask(vault->createVault("Travel"));
         }},
        {"vault rename", "PUT", vaults + work.id, 2,
         [&] {
             awaitTask(vault->renameVault(work.id, "Office"));
         }},
        {"vault delete", "DELETE", vaults, 1,
         [&] {
             awaitTask(vault->deleteVault(work.id));
         }},
        // Uploading under a new id makes two attempts, each repeated once at once.
        {"move: the copy", "PUT", items, 4,
         [&] {
             awaitTask(vault->moveItem(stored.id, work.id));
         }},
    };
    for (const Write& write : writes)
        expectLostReply(write);
    // Nothing of it reached the server.
    server.clearScripts();
    auto other = unlockedEngine(secondDeviceStorage());
    EXPECT_EQ(other->items().size(), 1);
    EXPECT_EQ(other->folders().size(), 1);
    EXPECT_EQ(other->vault(work.id)->name, "Work");
}

TEST_F(LostRowReplyTest, ADeleteTheServerCarriedOutIsStillANetworkFailure) {
    // Sent again, the deletion would meet its own tombstone and take the 404 for success.
    const VaultItem moved = loginItem("Shop");
    putItem(token, moved);
    expectLostReply({"item delete", "DELETE", "/api/v1/items/", 1,
                     [&] {
                         awaitTask(vault->deleteItem(stored.id));
                     }},
                    "commitThenHangUp");
    expectLostReply({"move: removing the original", "DELETE", "/api/v1/items/", 1,
                     [&] {
                         awaitTask(vault->moveItem(moved.id, work.id));
                     }},
                    "commitThenHangUp");
}

TEST_F(LostRowReplyTest, AnEditKeptAfterItsStoredSaveWentUnansweredGoesOverThatSaveWithNoCopy) {
    // The editor closed while the save waited; the server stored it, but no answer came.
    VaultItem edited = *vault->item(stored.id);
    edited.login->password = "changed";
    awaitTask(vault->sync());
    loseReplies(server, "PUT", "/api/v1/items/" + stored.id, "commitThenHangUp");
    try {
        awaitTask(vault->saveItem(edited));
        FAIL() << "the save was answered";
    } catch (const APIError& lost) {
        vault->keepUnsavedEdit(edited, lost);
    }
    server.clearScripts();

    awaitTask(vault->sync());
    ASSERT_EQ(vault->items().size(), 1) << "no conflict copy of this device's own save";
    auto other = unlockedEngine(secondDeviceStorage());
    ASSERT_EQ(other->items().size(), 1);
    EXPECT_EQ(other->item(stored.id)->login->password, "changed");
    EXPECT_EQ(other->item(stored.id)->passwordHistory.size(), 1);
}
