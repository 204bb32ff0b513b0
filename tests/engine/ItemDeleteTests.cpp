/*
 * Checks what deleting an item leaves behind on this device after each kind of server answer:
 * success, a deletion made earlier elsewhere, a newer copy, a 404, other errors, and a lock in
 * mid-call. The fixture stores one login before an engine is opened and keeps a second session
 * that can change it. Outcomes are read from the engine's model, the saved cache, the request log
 * and the notice. Engines are unlocked before the other device acts, so that they hold a stale
 * revision, and the log is cleared after unlocking, so that it shows the deletion's own traffic.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"

namespace quiventra {

// Reaches into the engine's cache for states the public operations do not produce on their own.
struct VaultClientTestAccess {
    // Removes the row from the cache in memory and leaves the model and the saved cache alone, so
    // the item is still listed but has no revision to base a deletion on.
    static void dropCachedRow(VaultClient& client, const QString& id) { client.m_cache->items.remove(id); }
};

} // namespace quiventra

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

const QString refusedNotice = "That item was changed on another device, so it was not deleted.";

class ItemDeleteTest : public SignedInAccount {
protected:
    VaultItem stored = loginItem("Bank", "2024-02-01T00:00:00.000Z");
    // Stays at the first revision even after editElsewhere, so a second edit in the same test
    // would be sent with an outdated base.
    qint64 storedRevision = 0;
    LoginResponse other; // a second device's session

    void SetUp() override {
        SignedInAccount::SetUp();
        other = signIn();
        storedRevision = putItem(token, stored);
    }

    // Another device renames the item on the server.
    qint64 editElsewhere(const QString& name) {
        VaultItem edited = stored;
        edited.name = name;
        edited.updatedAt = "2024-03-01T00:00:00.000Z";
        // Basing the edit on storedRevision makes it a successor of the copy the engine has
        // cached; the returned revision is the one the server holds from then on.
        return putItem(other.token, edited, storedRevision);
    }

    // Loads from storage afresh, so it shows what the engine has saved and not what it holds in
    // memory. It needs a saved cache to exist.
    bool savedRow(const QString& id) const { return storage->load()->items.contains(id); }
};

} // namespace

TEST_F(ItemDeleteTest, DeletesAtTheCachedRevisionAndAnEarlierDeletionElsewhereCounts) {
    auto vault = unlockedEngine(storage);
    // Both engines are unlocked before either deletes, so the first one still holds storedRevision
    // when its turn comes.
    auto second = unlockedEngine(secondDeviceStorage());
    server.clearRequestLog();

    awaitTask(second->deleteItem(stored.id));
    EXPECT_EQ(serverRequests(server), QStringList{"DELETE /api/v1/items/" + stored.id});
    EXPECT_EQ(lastRequestBody(server)["baseRevision"].toInteger(), storedRevision);
    EXPECT_TRUE(second->items().isEmpty());

    // The server holds a tombstone newer than this device's revision: the item is gone, no notice.
    quiventra::test::SignalCounter notices(vault.get(), &VaultClient::noticeChanged);
    awaitTask(vault->deleteItem(stored.id));
    EXPECT_TRUE(vault->items().isEmpty());
    EXPECT_FALSE(savedRow(stored.id));
    EXPECT_EQ(notices.count, 0);
    EXPECT_FALSE(vault->notice());
}

TEST_F(ItemDeleteTest, AnItemWithoutACachedRowOnlyLeavesTheModel) {
    auto vault = unlockedEngine(storage);
    // Must follow the unlock, which fills the cache in the first place.
    VaultClientTestAccess::dropCachedRow(*vault, stored.id);
    server.clearRequestLog();

    awaitTask(vault->deleteItem(stored.id));
    EXPECT_TRUE(vault->items().isEmpty());
    EXPECT_TRUE(serverRequests(server).isEmpty());
    EXPECT_TRUE(savedRow(stored.id)); // the cache was not saved
}

TEST_F(ItemDeleteTest, ANewerCopyElsewhereIsTakenOverInsteadOfDeleted) {
    auto vault = unlockedEngine(storage);
    // The engine is not synced after this edit, so its deletion goes out with the old revision and
    // meets the conflict.
    const qint64 newer = editElsewhere("Bank (renamed)");

    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteItem(stored.id)); }),
              Code::changedElsewhere);
    EXPECT_EQ(vault->notice(), refusedNotice);
    ASSERT_TRUE(vault->item(stored.id));
    EXPECT_EQ(vault->item(stored.id)->name, "Bank (renamed)");
    // The saved row has to carry the newer revision too, or the model and the cache would disagree
    // about which copy this device knows.
    EXPECT_EQ(storage->load()->items.value(stored.id).revision, newer);
}

TEST_F(ItemDeleteTest, AConflictWithoutTheServerCopySyncsOnceThenRefuses) {
    auto vault = unlockedEngine(storage);
    editElsewhere("Bank (renamed)");
    // The null "current" withholds the server's copy, so the engine can learn of the rename only
    // by syncing.
    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "status": 409,
        "body": {"error": {"code": "conflict", "message": "Changed."}, "current": null}})");
    server.clearRequestLog();

    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteItem(stored.id)); }),
              Code::changedElsewhere);
    const QStringList requests = serverRequests(server);
    ASSERT_FALSE(requests.isEmpty());
    // Only the first request is pinned exactly; the sync is counted separately because its place
    // among the later requests does not matter here.
    EXPECT_EQ(requests.first(), "DELETE /api/v1/items/" + stored.id);
    EXPECT_EQ(requests.count("GET /api/v1/sync"), 1);
    EXPECT_EQ(vault->notice(), refusedNotice);
    ASSERT_TRUE(vault->item(stored.id));
    EXPECT_EQ(vault->item(stored.id)->name, "Bank (renamed)"); // what the sync brought
}

TEST_F(ItemDeleteTest, A404CountsAsDoneWhileOtherFailuresChangeNothing) {
    auto vault = unlockedEngine(storage);
    struct Case {
        int status;
        const char* code;
    };
    // The 409 with "vault_not_found" shows that the status alone does not make a conflict: it must
    // surface as an APIError with the item kept, unlike the "conflict" code above.
    for (const Case& refused :
         {Case{500, "internal"}, Case{409, "vault_not_found"}, Case{400, "bad_request"}}) {
        server.scriptReply(
            QJsonDocument(
                QJsonObject{
                    {"method", "DELETE"},
                    {"pathPrefix", "/api/v1/items/"},
                    {"status", refused.status},
                    {"body", QJsonObject{{"error", QJsonObject{{"code", refused.code}, {"message", "No."}}}}},
                })
                .toJson()
                .toStdString());
        // Caught by hand because both the status and the code are compared; a VaultError would
        // escape this handler and fail the test.
        try {
            awaitTask(vault->deleteItem(stored.id));
            ADD_FAILURE() << refused.status << " counted as success";
        } catch (const APIError& error) {
            EXPECT_EQ(error.status(), refused.status);
            EXPECT_EQ(error.code(), refused.code);
        }
        EXPECT_TRUE(vault->item(stored.id)) << refused.status;
        EXPECT_TRUE(savedRow(stored.id)) << refused.status;
    }

    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "status": 404,
        "body": {"error": {"code": "not_found", "message": "No such item."}}})");
    awaitTask(vault->deleteItem(stored.id));
    EXPECT_FALSE(vault->item(stored.id));
    EXPECT_FALSE(savedRow(stored.id));
    EXPECT_FALSE(vault->notice());
}

TEST_F(ItemDeleteTest, ALockDuringTheCallRemovesNothingHereAndTheNextSyncDoes) {
    auto vault = unlockedEngine(storage);
    // A QCoro task starts running when it is called, so the deletion is already under way when the
    // next line locks the vault. Awaiting it first would let it finish.
    QCoro::Task<> deletion = vault->deleteItem(stored.id); // the request is on its way
    vault->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(deletion)); }), Code::locked);
    EXPECT_TRUE(savedRow(stored.id));

    unlock(*vault);
    // After the unlock the item is back from the saved cache, although the server has deleted it;
    // the sync below removes it.
    EXPECT_TRUE(vault->item(stored.id));
    awaitTask(vault->sync());
    EXPECT_FALSE(vault->item(stored.id));
}
