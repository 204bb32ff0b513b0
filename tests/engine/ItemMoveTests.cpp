/*
 * Checks moving an item between vaults, which uploads a copy under a new ID to the target vault
 * and then deletes the source. As these are two requests, much of the code interrupts the move
 * between or during them and checks that no item is lost and that a later sync or second attempt
 * finishes the job without stray copies. The fixture adds a second vault with its own key, and a
 * second session for edits elsewhere. Results are compared across the model, the saved cache, the
 * request log and a second device.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/VaultID.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

class ItemMoveTest : public SignedInAccount {
protected:
    const QString workID = newID();
    // Differs from the default vault's key, so opening a moved row with it proves that the item
    // was encrypted anew for its target.
    const SecretBytes workKey = keyOf('w');
    LoginResponse other; // a second device's session

    void SetUp() override {
        SignedInAccount::SetUp();
        other = signIn();
        const Row work = vaultRow(workID, "Work", keys.vaultKey, workKey, 0);
        // The vault is inserted before a test opens an engine, so the engine already knows it when
        // a move names it as target.
        insertRow({{"kind", "vault"},
                   {"id", workID},
                   {"data", QString::fromUtf8(*work.data)},
                   {"protectedKey", QString::fromUtf8(*work.protectedKey)}});
    }

    VaultItem storedItem(const QString& name) {
        VaultItem item = loginItem(name, "2024-02-01T00:00:00.000Z");
        putItem(token, item);
        return item;
    }

    // Another device changes the item's notes on the server.
    void editElsewhere(VaultItem item) {
        item.notes = "edited elsewhere";
        item.updatedAt = "2024-03-01T00:00:00.000Z";
        // Takes the base revision from the saved cache, so an engine must have synced and saved
        // the item first. Without a saved row, value() would yield a default Row and the edit
        // would not build on the stored revision.
        putItem(other.token, item, storage->load()->items.value(item.id).revision);
    }

    // Returns the first match, so a test that shares an engine between rounds needs a different
    // name in each round to find the right copy.
    std::optional<VaultItem> itemIn(const VaultClient& vault, const QString& vaultID, const QString& name) {
        for (const VaultItem& item : vault.items())
            if (item.vaultId == vaultID && item.name == name)
                return item;
        return std::nullopt;
    }
};

} // namespace

TEST_F(ItemMoveTest, MovesIntoAnotherVaultAndBackAsFreshCopies) {
    const QString folderID = newID();
    insertRow({{"kind", "folder"},
               {"id", folderID},
               {"data", QString::fromUtf8(*folderRow(folderID, "Bills", keys.vaultKey, 0).data)}});
    VaultItem source = loginItem("Bank", "2024-02-01T00:00:00.000Z");
    source.favorite = true;
    source.folderId = folderID;
    source.createdAt = "2023-05-05T05:05:05.005Z";
    putItem(token, source);
    VaultClient::Clocks behind;
    // Four years behind the source's updatedAt, so a timestamp taken straight from this clock
    // would make the copy look older than its source.
    behind.clock = [] {
        return QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    };
    auto vault = unlockedEngine(storage, behind);
    ASSERT_TRUE(vault->item(source.id));
    server.clearRequestLog();

    const VaultItem moved = awaitTask(vault->moveItem(source.id, workID));
    EXPECT_TRUE(VaultID::isValid(moved.id));
    EXPECT_NE(moved.id, source.id);
    EXPECT_EQ(moved.vaultId, workID);
    // The folder belongs to the vault the item leaves, so the copy arrives without one.
    EXPECT_FALSE(moved.folderId);
    EXPECT_EQ(moved.name, source.name);
    EXPECT_TRUE(moved.favorite);
    EXPECT_EQ(moved.createdAt, source.createdAt);
    EXPECT_EQ(moved.login, source.login);
    EXPECT_EQ(moved.updatedAt, "2024-02-01T00:00:00.001Z"); // after the source's, the clock notwithstanding
    ASSERT_TRUE(moved.revision);
    // The order matters: with the upload first, a failure in between leaves two copies instead of
    // none.
    EXPECT_EQ(serverRequests(server),
              (QStringList{"PUT /api/v1/items/" + moved.id, "DELETE /api/v1/items/" + source.id}));
    EXPECT_FALSE(vault->item(source.id));
    EXPECT_EQ(vault->item(moved.id), moved);

    CachedVault saved = *storage->load();
    EXPECT_FALSE(saved.items.contains(source.id));
    const Row row = saved.items.value(moved.id);
    EXPECT_EQ(row.vaultId, workID);
    EXPECT_EQ(row.revision, *moved.revision);
    // The row opens only with the work vault's key and with associated data that names both the
    // new item ID and the vault ID.
    EXPECT_NO_THROW(VaultCrypto::open(workKey, *row.data, AD::item(moved.id, workID)));

    auto second = unlockedEngine(secondDeviceStorage());
    ASSERT_EQ(second->items().size(), 1);
    // Full equality on a device that took no part shows that the server's row carries all the
    // fields, not just this engine's memory.
    EXPECT_EQ(second->items().first(), moved);

    const VaultItem back = awaitTask(vault->moveItem(moved.id, "default"));
    EXPECT_EQ(back.vaultId, "default");
    // The clock is still behind, so each move adds one millisecond to the previous stamp: .000 at
    // the source, .001 in the work vault, .002 back home.
    EXPECT_EQ(back.updatedAt, "2024-02-01T00:00:00.002Z");
    EXPECT_EQ(back.createdAt, source.createdAt);
    EXPECT_EQ(vault->items(), QList<VaultItem>{back});
    saved = *storage->load();
    ASSERT_EQ(saved.items.size(), 1);
    const Row home = saved.items.value(back.id);
    // In the default vault the saved row has no vault ID, though the model's item says "default".
    EXPECT_FALSE(home.vaultId);
    // The associated data for the default vault names the item alone, so a row sealed in the form
    // used for the work vault would not open here.
    EXPECT_NO_THROW(VaultCrypto::open(keys.vaultKey, *home.data, QString("quiventra:item:" + back.id)));
}

TEST_F(ItemMoveTest, TheSameVaultOrAnUnknownItemOrVaultSendsNothing) {
    const VaultItem source = storedItem("Bank");
    auto vault = unlockedEngine(storage);
    const VaultItemList before = vault->items();
    server.clearRequestLog();

    // A move to the vault the item is already in succeeds and returns the item as it stands, with
    // the same ID.
    EXPECT_EQ(awaitTask(vault->moveItem(source.id, "default")), before.first());
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->moveItem("missing", workID)); }),
              Code::notFound);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->moveItem(source.id, newID())); }),
              Code::unknownVault);
    EXPECT_TRUE(serverRequests(server).isEmpty());
    EXPECT_EQ(vault->items(), before);
}

TEST_F(ItemMoveTest, ASourceChangedElsewhereStaysBesideTheCopy) {
    auto vault = unlockedEngine(storage);
    // The empty name covers the notice's fallback wording, "This item". Both rounds share one
    // engine, so the second starts with the first round's source and copy still present.
    for (const QString& name : {QString("Bank"), QString()}) {
        const VaultItem source = storedItem(name);
        // The engine was opened before this source was stored. The sync lets it know the item and
        // saves the revision that editElsewhere builds on.
        awaitTask(vault->sync());
        editElsewhere(source);

        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->moveItem(source.id, workID)); }),
                  Code::changedElsewhere);
        const QString label = name.isEmpty() ? "This item" : "\u201C" + name + "\u201D";
        EXPECT_EQ(vault->notice(), label + " was copied to the other vault, but the original was changed on "
                                           "another device and was kept.");
        ASSERT_TRUE(vault->item(source.id));
        // The refused deletion also brings in the newer copy, so the source shows the other
        // device's notes without a further sync.
        EXPECT_EQ(vault->item(source.id)->notes, "edited elsewhere");
        const std::optional<VaultItem> copy = itemIn(*vault, workID, name);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(storage->load()->items.contains(copy->id));
    }
}

TEST_F(ItemMoveTest, ANetworkFailureWhileDeletingKeepsBothAndIsThrown) {
    const VaultItem source = storedItem("Bank");
    auto vault = unlockedEngine(storage);
    // The script matches DELETE alone, so the copy's upload goes through and the connection breaks
    // at the second step.
    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "mode": "drop"})");
    server.clearRequestLog();

    try {
        awaitTask(vault->moveItem(source.id, workID));
        ADD_FAILURE() << "the move succeeded";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "network");
    }
    EXPECT_EQ(serverRequests(server).count("DELETE /api/v1/items/" + source.id), 1); // no second try
    EXPECT_TRUE(vault->item(source.id));
    const std::optional<VaultItem> copy = itemIn(*vault, workID, "Bank");
    ASSERT_TRUE(copy);
    const CachedVault saved = *storage->load();
    EXPECT_TRUE(saved.items.contains(source.id));
    EXPECT_TRUE(saved.items.contains(copy->id));
}

TEST_F(ItemMoveTest, AMoveTheLockCutOffDuringItsCopyIsFinishedAfterTheUnlock) {
    struct Case {
        const char* name;
        const char* trouble;  // what the copy's upload, no longer awaited, meets; empty: nothing
        bool editedElsewhere; // while the vault is locked
    };
    const Case cases[] = {
        {"copy stored", "", false},
        {"copy refused", R"("status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}})",
         false},
        {"copy's connection dropped", R"("mode": "drop")", false},
        {"copy stored, the source edited elsewhere", "", true},
    };
    // Opened once and synced in each round, so it gathers the items of all rounds; the checks
    // below therefore pick them out by name.
    auto second = unlockedEngine(secondDeviceStorage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is on the server before this round's engine is unlocked, so no extra sync is
        // needed for the move to find it.
        const VaultItem source = storedItem(c.name);
        auto vault = unlockedEngine(storage);
        if (*c.trouble)
            server.scriptReply(std::string(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", )") +
                               c.trouble + "}");
        // The task runs at once up to its first wait, so the upload has started before the lock.
        // The lock must follow directly, since awaiting anything here could let the reply in.
        QCoro::Task<VaultItem> move = vault->moveItem(source.id, workID); // the copy's upload is on its way
        vault->lock();
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(move)); }), Code::locked);
        // The unfinished move is kept in the saved cache, which is what lets it be taken up again
        // after the lock.
        EXPECT_EQ(storage->load()->heldWrites.size(), 1);
        // Edited after the lock and before the unlock, so the resumed move still works from the
        // old revision and its deletion of the source is refused.
        if (c.editedElsewhere)
            editElsewhere(source);

        unlock(*vault);
        awaitTask(vault->sync());
        // Cleared so that a reply the round did not use cannot hit the next round's upload.
        server.clearScripts();
        EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
        awaitTask(second->sync());
        for (const VaultClient* device : {vault.get(), second.get()}) {
            QList<VaultItem> named;
            for (const VaultItem& item : device->items())
                if (item.name == c.name)
                    named.append(item);
            // Two means the kept original and its copy, one means the copy alone. A resumed move
            // that uploaded under another new ID would raise the count.
            ASSERT_EQ(named.size(), c.editedElsewhere ? 2 : 1);
            EXPECT_TRUE(itemIn(*device, workID, c.name));
            EXPECT_EQ(device->item(source.id).has_value(), c.editedElsewhere); // kept when changed elsewhere
        }
        if (c.editedElsewhere) {
            EXPECT_EQ(vault->item(source.id)->notes, "edited elsewhere");
            EXPECT_EQ(vault->notice(), QStringLiteral("\u201C") + c.name +
                                           "\u201D was copied to the other vault, but the original was "
                                           "changed on another device and was kept.");
        } else {
            EXPECT_FALSE(vault->notice());
        }
    }
}

TEST_F(ItemMoveTest, AMoveTriedAgainAfterItWentWrongHalfwayEndsWithOneCopyAndNoOriginal) {
    struct Case {
        const char* name;
        const char* trouble; // what befalls the first attempt
        bool syncBetween;    // the half-done move shows: the item in both vaults
    };
    // The server stores the upload and then drops the connection, so the engine sees a failure
    // although the copy exists. It applies to each upload, so sending it again within the same
    // attempt does not help.
    const char* const lostUploads =
        R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "mode": "commitThenDrop", "times": 0})";
    // The first two cases fail before the source's deletion is sent, the last two at the deletion.
    // In the last one the source is already gone from the server while this device still lists it,
    // so the second attempt must accept an earlier deletion as done.
    const QList<Case> cases = {
        {"every upload's reply lost", lostUploads, false},
        {"every upload's reply lost, then a sync", lostUploads, true},
        {"the deletion refused",
         R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "status": 503,
             "body": {"error": {"code": "unavailable", "message": "Busy."}}})",
         true},
        {"the deletion's reply lost",
         R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "mode": "commitThenDrop"})", false},
    };
    auto vault = unlockedEngine(storage);
    auto second = unlockedEngine(secondDeviceStorage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultItem source = storedItem(c.name);
        // The engine outlives the rounds and has to learn of each new source before it can move
        // it.
        awaitTask(vault->sync());
        server.scriptReply(c.trouble);
        EXPECT_THROW(awaitTask(vault->moveItem(source.id, workID)), APIError);
        // Without this the script for lost uploads would go on and fail the second attempt too.
        server.clearScripts();
        // After this sync the first attempt's copy is in the model as well, and the second attempt
        // must still recognise it as its own.
        if (c.syncBetween)
            awaitTask(vault->sync());
        server.clearRequestLog();

        const VaultItem moved = awaitTask(vault->moveItem(source.id, workID));
        EXPECT_FALSE(vault->notice());
        EXPECT_FALSE(vault->item(source.id));
        EXPECT_EQ(vault->item(moved.id), moved);
        EXPECT_EQ(requestsTo(server, "PUT", "/api/v1/items/").size(), 1); // it met the first attempt's copy
        awaitTask(second->sync());
        EXPECT_FALSE(second->item(source.id));
        QList<VaultItem> copies;
        for (const VaultItem& item : second->items())
            if (item.name == c.name)
                copies.append(item);
        // Counted by name and not by ID, so a leftover copy under a different ID would show.
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(copies[0], moved);
    }
}

TEST_F(ItemMoveTest, AnEarlierCopyChangedOrDeletedSinceStaysAsItIsAndTheMoveCopiesAfresh) {
    auto vault = unlockedEngine(storage);
    for (const bool deleted : {false, true}) {
        const QString name = deleted ? "Deleted copy" : "Edited copy";
        SCOPED_TRACE(name.toStdString());
        const VaultItem source = storedItem(name);
        awaitTask(vault->sync());
        // Refusing the deletion leaves source and copy side by side, the state in which a second
        // attempt could take up the earlier copy again.
        server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/items/", "status": 503,
                               "body": {"error": {"code": "unavailable", "message": "Busy."}}})");
        EXPECT_THROW(awaitTask(vault->moveItem(source.id, workID)), APIError);
        // Dereferenced unchecked, so it relies on the failed move having left its copy in the
        // model.
        VaultItem earlier = *itemIn(*vault, workID, name);
        if (deleted) {
            // This deletion goes through because the scripted 503 was spent on the move's own.
            awaitTask(vault->deleteItem(earlier.id));
        } else {
            earlier.notes = "kept apart";
            // Takes the item as saved, since the last check compares it whole and saving may alter
            // more than the notes.
            earlier = awaitTask(vault->saveItem(earlier)).item;
        }

        const VaultItem moved = awaitTask(vault->moveItem(source.id, workID));
        // An edited or deleted copy is no longer the move's to reuse: writing to its ID would
        // overwrite "kept apart" or bring back what the user removed.
        EXPECT_NE(moved.id, earlier.id);
        EXPECT_EQ(moved.notes, source.notes);
        EXPECT_FALSE(vault->item(source.id));
        // The edited copy stays exactly as saved beside the new one, and the deleted copy stays
        // gone.
        EXPECT_EQ(vault->item(earlier.id), deleted ? std::nullopt : std::optional<VaultItem>(earlier));
    }
}
