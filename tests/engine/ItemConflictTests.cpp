/*
 * Two engines of one account save the same items through a test server, and the tests check what
 * each holds after their writes collide or a reply is lost. The usual path is that device A saves
 * on a revision the server has moved past, gets a conflict, takes over the server's row and
 * uploads its own edit under a new id. A server row that turns out to be A's own earlier upload
 * must not count as a conflict. Most checks compare three places: the items in the engine, the
 * rows in its cache and what device B sees after a sync. Device A must not sync between B's edit
 * and its own save unless the case asks for it, or there is no collision.
 */
#include "ItemSaveFixture.h"

#include "QuiventraKit/model/Timestamp.h"
#include "tests/support/ManualClock.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Device A and device B of one account, both unlocked and synced.
class ItemConflict : public ItemSaveTest {
protected:
    std::unique_ptr<VaultClient> a;
    // Kept beside the engine so that a test can read the rows device B has cached.
    std::shared_ptr<MemoryVaultStorage> bStorage;
    std::unique_ptr<VaultClient> b;

    void SetUp() override {
        ItemSaveTest::SetUp();
        a = unlockedEngine(storage);
        bStorage = secondDeviceStorage();
        b = unlockedEngine(bStorage);
    }

    // An item device A created and device B has synced.
    VaultItem shared(const QString& name) {
        // The saved item carries the revision the server gave it. After the sync both devices
        // stand on that revision, which is where the collisions start from.
        const VaultItem item = save(*a, newLogin(name)).item;
        awaitTask(b->sync());
        return item;
    }
    // Device B changes the item's notes and saves it.
    VaultItem editOnB(const QString& id, const QString& notes) {
        // Syncing first puts B's edit on the server's current revision, so B's own save goes
        // through. Device A is not told and is left one revision behind.
        awaitTask(b->sync());
        VaultItem item = *find(*b, id);
        item.notes = notes;
        return save(*b, item).item;
    }
    // Takes its item by value, so the caller's original stays unchanged for later comparison.
    static VaultItem withNotes(VaultItem item, const QString& notes) {
        item.notes = notes;
        return item;
    }
    // Queues one scripted reply. Scripts that match the same request are used in the order they
    // were queued, and one without "times" serves a single request; "times" 0 keeps it in force
    // until the scripts are cleared.
    void script(const QJsonObject& spec) const {
        server.scriptReply(QJsonDocument(spec).toJson(QJsonDocument::Compact).toStdString());
    }
    // This body has no "current" key at all, which the engine treats differently from "current":
    // null. Without the key it knows of a conflict but not of the row behind it.
    static QJsonObject conflictReply(const QString& id) {
        return {
            {"method", "PUT"},
            {"path", "/api/v1/items/" + id},
            {"status", 409},
            {"body", QJsonObject{{"error", QJsonObject{{"code", "conflict"}, {"message", "Conflict."}}}}}};
    }
    static QJsonObject conflictReply(const QString& id, const QJsonValue& current) {
        QJsonObject reply = conflictReply(id);
        // toObject() returns a copy, so the changed body has to be put back into the reply.
        QJsonObject body = reply["body"].toObject();
        body.insert("current", current);
        reply.insert("body", body);
        return reply;
    }
};

// Device A on a clock the test moves, so that a save sealed again is stamped with another time.
class RepeatedSave : public ItemConflict {
protected:
    test::ManualClock time{*Timestamp::date("2025-05-01T10:00:00.000Z")};

    // Goes straight to the base fixture, because ItemConflict's own SetUp would open device A
    // without the movable clock. Device B is opened without it and keeps the default one.
    void SetUp() override {
        ItemSaveTest::SetUp();
        VaultClient::Clocks clocks;
        clocks.clock = time.clock();
        a = unlockedEngine(storage, clocks);
        bStorage = secondDeviceStorage();
        b = unlockedEngine(bStorage);
    }
    // Moves the clock and returns the stamp a save by device A would now carry: from 10:00:00 the
    // first call gives 10:00:01. Called for its effect alone, it sets the next save apart from the
    // one before.
    QString stampInOneSecond() {
        time.now = time.now.addSecs(1);
        return Timestamp::string(time.now);
    }
};

} // namespace

TEST_F(ItemConflict, AnEditOfACopyChangedElsewhereIsKeptAsANamedCopy) {
    struct Case {
        QString name;
        QString copyName;
        QString notice;
    };
    // An item without a name still gets the suffix, with its leading space, while the notice falls
    // back to "This item".
    const QList<Case> cases = {
        {"Bank", "Bank (conflict copy)",
         "\u201CBank\u201D was changed on another device. Your edit was saved as \u201CBank (conflict "
         "copy)\u201D."},
        {"", " (conflict copy)",
         "This item was changed on another device. Your edit was saved as \u201C (conflict copy)\u201D."},
    };
    for (const Case& c : cases) {
        const VaultItem original = shared(c.name);
        const VaultItem fromB = editOnB(original.id, "from B");
        // The uploads made while preparing the item would otherwise be counted by itemPuts()
        // below.
        server.clearRequestLog();

        const SaveOutcome outcome = save(*a, withNotes(original, "from A"));
        EXPECT_TRUE(outcome.conflict);
        EXPECT_NE(outcome.item.id, original.id);
        EXPECT_EQ(outcome.item.name, c.copyName);
        EXPECT_EQ(outcome.item.notes, "from A");
        // The copy continues the original's life under a new id, so it keeps the creation time.
        EXPECT_EQ(outcome.item.createdAt, original.createdAt);
        EXPECT_EQ(a->notice(), c.notice);
        // The first upload is refused on the original's id and the second stores the copy.
        EXPECT_EQ(itemPuts(), 2);

        // Device A now holds B's edit under the original id and its own edit as the copy.
        EXPECT_EQ(find(*a, original.id), fromB);
        EXPECT_EQ(find(*a, outcome.item.id), outcome.item);
        EXPECT_EQ(cachedRow(*storage, original.id)->revision, *fromB.revision);
        EXPECT_EQ(cachedRow(*storage, outcome.item.id)->revision, *outcome.item.revision);
        awaitTask(b->sync());
        EXPECT_EQ(find(*b, outcome.item.id), outcome.item);
        // The notice stays until it is cleared, and the next round must not pass on a leftover.
        a->setNotice(std::nullopt);
    }
}

TEST_F(ItemConflict, AnEditOfAnItemGoneElsewhereKeepsItsNameAndTheGoneRowLeaves) {
    const char* const notice =
        "\u201CBank\u201D was deleted on another device. Your edit was saved as a new item.";
    // Both forms of a vanished item must end alike: a tombstone as the server's current row, and
    // no row at all.
    for (const bool deletedOnB : {true, false}) {
        const VaultItem original = shared("Bank");
        if (deletedOnB)
            awaitTask(b->deleteItem(original.id)); // a tombstone comes back as the current row
        else
            script(conflictReply(original.id, QJsonValue::Null)); // "current": null, the row is missing

        const SaveOutcome outcome = save(*a, withNotes(original, "edited"));
        EXPECT_TRUE(outcome.conflict) << deletedOnB;
        // The name gets no suffix here, as the original has left and there is nothing to tell the
        // copy apart from.
        EXPECT_EQ(outcome.item.name, "Bank");
        EXPECT_NE(outcome.item.id, original.id);
        EXPECT_EQ(a->notice(), notice);
        EXPECT_FALSE(find(*a, original.id)) << deletedOnB;
        // The row has to leave the cache as well as the list, or the item would be back when the
        // cache is next loaded.
        EXPECT_FALSE(cachedRow(*storage, original.id)) << deletedOnB;
        EXPECT_EQ(find(*a, outcome.item.id), outcome.item);
        EXPECT_TRUE(cachedRow(*storage, outcome.item.id));
        a->setNotice(std::nullopt);
    }
}

TEST_F(ItemConflict, AWriteTheServerStoredBeforeTheConnectionDroppedIsStoredOnce) {
    for (const bool isEdit : {false, true}) {
        VaultItem item = newLogin(isEdit ? "Edited" : "Added");
        if (isEdit)
            item = withNotes(save(*a, item).item, "changed");
        // The server stores the upload and then closes the connection, so device A cannot tell
        // whether it arrived.
        script({{"method", "PUT"}, {"path", "/api/v1/items/" + item.id}, {"mode", "commitThenDrop"}});
        server.clearRequestLog();

        const SaveOutcome outcome = save(*a, item);
        // The repeat is refused because the first try has already raised the revision. The row
        // that comes back holds the very envelope just sent, which shows that the write succeeded.
        EXPECT_FALSE(outcome.conflict) << isEdit;
        EXPECT_EQ(outcome.item.id, item.id);
        EXPECT_FALSE(a->notice()) << isEdit;
        EXPECT_EQ(itemPuts(), 2) << isEdit; // the lost reply and the one retry
        EXPECT_EQ(cachedRow(*storage, item.id)->revision, *outcome.item.revision);
        awaitTask(b->sync());
        EXPECT_EQ(b->items().size(), a->items().size());
        EXPECT_EQ(find(*b, item.id), outcome.item);
    }
}

TEST_F(ItemConflict, AConflictWithoutTheServersRowSyncsOnceAfterKeepingTheCopy) {
    const VaultItem original = shared("Bank");
    const VaultItem fromB = editOnB(original.id, "from B");
    // With no row in the reply, the engine cannot tell whether the item was edited or deleted, and
    // has to fetch the answer with a sync.
    script(conflictReply(original.id)); // neither a current row nor "current": null
    server.clearRequestLog();

    const SaveOutcome outcome = save(*a, withNotes(original, "from A"));
    EXPECT_TRUE(outcome.conflict);
    EXPECT_EQ(outcome.item.name, "Bank (conflict copy)");
    EXPECT_EQ(a->notice(), "\u201CBank\u201D was changed on another device. Your edit was saved as "
                           "\u201CBank (conflict copy)\u201D.");
    // One sync is enough, and it may run only once the copy is stored: it replaces the original
    // with B's version, after which the copy is what still holds A's edit.
    EXPECT_EQ(requestsTo(server, "GET", "/api/v1/sync").size(), 1);
    EXPECT_EQ(find(*a, original.id), fromB); // brought by the sync
    EXPECT_EQ(find(*a, outcome.item.id), outcome.item);
}

TEST_F(ItemConflict, TheCopysUploadIsRetriedAfterALostReplyAndStoredOnce) {
    const VaultItem original = shared("Bank");
    editOnB(original.id, "from B");
    // B's cache holds the row exactly as the server has it after B's save, so it can stand in the
    // scripted conflict.
    const Row current = *cachedRow(*bStorage, original.id);
    // The original's upload gets the conflict the server would give; the copy's first upload is
    // stored but its reply lost, so the retry meets its own envelope.
    script(conflictReply(original.id,
                         QJsonDocument::fromJson(current.toJSON().serializedString().toUtf8()).object()));
    // The copy's id is made during the save and is not known here, so the script matches by
    // prefix. The original's upload also fits that prefix, which is why its own script must be
    // queued first.
    script({{"method", "PUT"}, {"pathPrefix", "/api/v1/items/"}, {"mode", "commitThenDrop"}});
    server.clearRequestLog();

    const SaveOutcome outcome = save(*a, withNotes(original, "from A"));
    EXPECT_TRUE(outcome.conflict);
    EXPECT_EQ(itemPuts(outcome.item.id), 2);
    EXPECT_EQ(cachedRow(*storage, outcome.item.id)->revision, *outcome.item.revision);
    awaitTask(b->sync());
    // Two items, the original and one copy, show that the repeated upload made no second copy.
    EXPECT_EQ(b->items().size(), 2);
    EXPECT_EQ(find(*b, outcome.item.id), outcome.item);
}

TEST_F(ItemConflict, AServerCopyOlderInsideIsFlaggedAndNotTakenOver) {
    const VaultItem original = shared("Bank");
    VaultItem older = withNotes(original, "backdated");
    // The stamp lies inside the sealed item. The server sees a normal newer revision, and device A
    // finds the older time only after opening the row.
    older.updatedAt = "2001-01-01T00:00:00.000Z";
    putItem(token, older, original.revision);

    const SaveOutcome outcome = save(*a, withNotes(original, "from A"));
    EXPECT_TRUE(outcome.conflict);
    EXPECT_EQ(a->suspiciousItemIDs(), QStringList{original.id});
    // Device A keeps its own version and its old revision, so the backdated row replaces nothing,
    // while the edit is still stored as a copy.
    EXPECT_EQ(find(*a, original.id), original);
    EXPECT_EQ(cachedRow(*storage, original.id)->revision, *original.revision);
    EXPECT_EQ(find(*a, outcome.item.id), outcome.item);
}

TEST_F(ItemConflict, AFailedCopyUploadLeavesTheEditedItemAsItWas) {
    const VaultItem original = shared("Bank");
    const CachedVault before = *storage->load();
    // A missing row would normally make the original leave device A. Here the copy then fails to
    // upload, so the removal has to wait until the copy is stored, or both versions would be lost.
    script(conflictReply(original.id, QJsonValue::Null));
    script({{"method", "PUT"},
            {"pathPrefix", "/api/v1/items/"},
            {"status", 503},
            {"times", 0},
            {"body", QJsonObject{{"error", QJsonObject{{"code", "unavailable"}, {"message", "Busy."}}}}}});
    server.clearRequestLog();

    EXPECT_THROW(save(*a, withNotes(original, "from A")), APIError);
    // A 503 is tried once more within the same save, which gives the copy two uploads before the
    // error reaches the caller.
    EXPECT_EQ(itemPuts(), 3); // the original once, the copy twice
    EXPECT_FALSE(a->notice());
    // The whole list of cached rows is compared, so a half-made copy left in the cache would show
    // too.
    EXPECT_EQ(storage->load()->items, before.items);
    EXPECT_EQ(find(*a, original.id), original);
    EXPECT_EQ(a->items().size(), 1);
}

TEST_F(RepeatedSave, ASaveRepeatedAfterBothRepliesWereLostIsTheSaveNotAConflict) {
    for (const bool isEdit : {false, true}) {
        VaultItem draft = newLogin(isEdit ? "Edited" : "Added");
        // With no creation time the save fills one in, so each try at a new item differs in that
        // stamp as well.
        draft.createdAt.clear(); // stamped by the save
        if (isEdit) {
            draft = save(*a, draft).item;
            draft.login->password = "second"; // the replaced one goes to the history, stamped too
            draft.notes = "changed";
        }
        const qsizetype itemsBefore = a->items().size();
        // The upload and its one repeat are both handled by the server, and both replies lost.
        script(
            {{"method", "PUT"}, {"pathPrefix", "/api/v1/items/"}, {"mode", "commitThenDrop"}, {"times", 2}});
        server.clearRequestLog();
        const QString firstStamp = stampInOneSecond();
        EXPECT_THROW(save(*a, draft), APIError) << isEdit; // the editor shows it

        // Save again, a minute later: a new envelope with a new stamp meets the first one.
        time.now = time.now.addSecs(60);
        const SaveOutcome outcome = save(*a, draft);
        EXPECT_FALSE(outcome.conflict) << isEdit;
        EXPECT_FALSE(a->notice()) << isEdit;
        // Two uploads from the failed save and one from this one. The server's row is then
        // accepted as it is, with no fourth upload to bring in the newer stamp.
        EXPECT_EQ(itemPuts(), 3) << isEdit;
        EXPECT_EQ(outcome.item.id, draft.id);
        EXPECT_EQ(outcome.item.updatedAt, firstStamp) << isEdit; // the server's copy is the save
        if (isEdit) {
            ASSERT_EQ(outcome.item.passwordHistory.size(), 1);
            // The history entry has the stamp of the first try, not one from a minute later, and
            // there is a single entry although the password was replaced in two saves.
            EXPECT_EQ(outcome.item.passwordHistory.last().changedAt, firstStamp);
        } else {
            EXPECT_EQ(outcome.item.createdAt, firstStamp);
        }
        // An edit leaves the number of items as it was and a new item adds one. More would mean
        // that a copy was made.
        EXPECT_EQ(a->items().size(), itemsBefore + (isEdit ? 0 : 1)) << isEdit;
        EXPECT_EQ(find(*a, draft.id), outcome.item);

        awaitTask(b->sync());
        EXPECT_EQ(b->items().size(), a->items().size()) << isEdit;
        EXPECT_EQ(find(*b, draft.id), outcome.item) << isEdit;
        const std::optional<Row> onA = cachedRow(*storage, draft.id);
        const std::optional<Row> onB = cachedRow(*bStorage, draft.id);
        ASSERT_TRUE(onA && onB);
        // Device A drops the envelope it sealed last and caches the server's, so data and revision
        // belong together on both devices.
        EXPECT_EQ(onA->data, onB->data) << isEdit; // the server's envelope
        EXPECT_EQ(onA->revision, onB->revision) << isEdit;
    }
}

TEST_F(RepeatedSave, AServerCopyThatDiffersFromThisSaveBeyondItsStampsIsAConflict) {
    struct Case {
        const char* name;
        std::function<void(VaultItem&)> change; // of this save as another writer sealed it
        bool sealedForAnotherItem;
        bool conflict;
    };
    // Each row changes one thing in an otherwise equal save. Only differences that come from
    // sealing at another moment may be overlooked; a creation time the draft already had is
    // content. A history stamp of 09:00 does not match that save's own time, so it is a real
    // difference too.
    const QList<Case> cases = {
        {"the same save sealed before", [](VaultItem&) {}, false, false},
        {"other notes", [](VaultItem& item) { item.notes = "from B"; }, false, true},
        {"another creation time", [](VaultItem& item) { item.createdAt = "2020-01-01T00:00:00.000Z"; }, false,
         true},
        {"the replaced password changed at another time",
         [](VaultItem& item) { item.passwordHistory.last().changedAt = "2025-05-01T09:00:00.000Z"; }, false,
         true},
        {"the same document sealed for another item", [](VaultItem&) {}, true, true},
    };
    for (const Case& c : cases) {
        const VaultItem original = shared(c.name);
        VaultItem draft = original;
        draft.login->password = "second";

        // Another writer stored this save's content (or nearly) on the server first.
        const QString otherStamp = stampInOneSecond();
        // Builds what device A would have sealed one second earlier: the draft, its update time,
        // and the replaced password in the history under that same time.
        VaultItem onServer = draft;
        onServer.updatedAt = otherStamp;
        onServer.passwordHistory.append(PasswordHistoryEntry(original.login->password, otherStamp));
        c.change(onServer);
        if (c.sealedForAnotherItem) {
            // The content matches but the id sealed inside is another one, while the row is stored
            // under the original's id. Equal fields alone must not make it the same save.
            VaultItem other = onServer;
            other.id = newID();
            awaitTask(
                api().putItem(token, original.id, *itemRow(other, keys.vaultKey, 0).data, original.revision));
        } else {
            putItem(token, onServer, original.revision);
        }

        // Device A now seals one second after the stored version, for example 10:00:02 against
        // 10:00:01 in the first row, so the envelopes cannot match by having equal times.
        stampInOneSecond();
        const SaveOutcome outcome = save(*a, draft);
        EXPECT_EQ(outcome.conflict, c.conflict) << c.name;
        if (c.conflict) {
            EXPECT_EQ(outcome.item.name, QString(c.name) + " (conflict copy)");
            EXPECT_EQ(a->notice(), "\u201C" + QString(c.name) +
                                       "\u201D was changed on another device. Your edit was saved as \u201C" +
                                       outcome.item.name + "\u201D.");
        } else {
            EXPECT_EQ(outcome.item.id, original.id);
            // The earlier stamp shows that the server's version was adopted and not written over.
            EXPECT_EQ(outcome.item.updatedAt, otherStamp);
            EXPECT_FALSE(a->notice());
        }
        a->setNotice(std::nullopt);
    }
}

TEST_F(RepeatedSave,
       ANewItemChangedAfterItsRepliesWereLostIsStoredOverItsOwnUploadUnlessAnotherDeviceChangedIt) {
    struct Case {
        const char* name;
        bool changedOnB;  // another device edited the row the lost upload stored
        bool syncBetween; // this device learned of the row before saving again, as the program does
    };
    const QList<Case> cases = {
        {"saved again", false, false},
        {"saved again after a sync", false, true},
        {"changed elsewhere", true, false},
        {"changed elsewhere, then a sync", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultItem draft = newLogin(c.name);
        // Both the upload and its automatic repeat are stored or met on the server without device
        // A hearing of it, so the draft is still a new item to its editor.
        script({{"method", "PUT"},
                {"path", "/api/v1/items/" + draft.id},
                {"mode", "commitThenDrop"},
                {"times", 2}});
        stampInOneSecond();
        EXPECT_THROW(save(*a, draft), APIError); // the editor shows it and keeps the draft
        // B syncs inside editOnB and so finds the row that device A believes it failed to store.
        if (c.changedOnB)
            editOnB(draft.id, "from B");
        if (c.syncBetween)
            awaitTask(a->sync());

        // The draft now differs in content from the stored row, so it cannot be taken for the same
        // save. Device A has to see that the row is its own upload and store the change over it.
        draft.notes = "typed after the failure";
        stampInOneSecond();
        server.clearRequestLog();
        std::optional<SaveOutcome> outcome;
        EXPECT_NO_THROW(outcome = save(*a, draft));
        ASSERT_TRUE(outcome);
        // The sync in between must not alter the result: what decides is whether another device
        // changed the row.
        EXPECT_EQ(outcome->conflict, c.changedOnB);
        awaitTask(b->sync());
        EXPECT_EQ(b->items().size(), a->items().size());
        if (c.changedOnB) {
            EXPECT_EQ(outcome->item.name, QString(c.name) + " (conflict copy)");
            EXPECT_TRUE(a->notice());
            // B's edit stays under the original id, and what was typed after the failure goes into
            // the copy.
            EXPECT_EQ(find(*a, draft.id)->notes, "from B");
            a->setNotice(std::nullopt);
        } else {
            EXPECT_EQ(outcome->item.id, draft.id);
            EXPECT_EQ(outcome->item.notes, "typed after the failure");
            EXPECT_FALSE(a->notice());
            EXPECT_EQ(itemPuts(), 2); // the new row met its own upload, then went on as an edit of it
            EXPECT_EQ(find(*b, draft.id), outcome->item);
        }
    }
}

TEST_F(RepeatedSave, AConflictCopyWhoseRepliesWereAllLostIsMadeOnceWhenTheEditIsSavedAgain) {
    struct Case {
        const char* name;
        bool syncBetween; // this device learned of the copy and of B's edit before saving again
        bool editChanged; // the edit saved again is not the one that was lost
    };
    const QList<Case> cases = {
        {"saved again", false, false},
        {"saved again after a sync", true, false},
        {"changed before it was saved again", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copyName = QString(c.name) + " (conflict copy)";
        const VaultItem original = shared(c.name);
        const VaultItem fromB = editOnB(original.id, "from B");
        // The item's upload meets B's edit; every upload of the copy is stored and its reply lost.
        script({{"method", "PUT"}, {"path", "/api/v1/items/" + original.id}, {"mode", "handle"}});
        script(
            {{"method", "PUT"}, {"pathPrefix", "/api/v1/items/"}, {"mode", "commitThenDrop"}, {"times", 0}});
        stampInOneSecond();
        // The error is caught by hand so that its kind can be checked: it has to be the lost
        // connection, not the conflict that came before it.
        try {
            save(*a, withNotes(original, "from A"));
            ADD_FAILURE() << "the save succeeded";
        } catch (const APIError& error) {
            EXPECT_TRUE(error.isNetwork()); // the editor shows it and keeps the edit
        }
        // The script with "times" 0 never runs out and would drop the replies of the next save
        // too.
        server.clearScripts();
        if (c.syncBetween)
            awaitTask(a->sync());

        time.now = time.now.addSecs(60);
        // Made from the original again, as an editor that kept its text would do, so it still
        // stands on the revision from before B's edit, even after a sync.
        const VaultItem edit = withNotes(original, c.editChanged ? "from A, changed" : "from A");
        const SaveOutcome outcome = save(*a, edit);
        EXPECT_TRUE(outcome.conflict);
        EXPECT_EQ(outcome.item.name, copyName);
        EXPECT_EQ(outcome.item.notes, edit.notes);
        EXPECT_EQ(a->notice(), "\u201C" + QString(c.name) +
                                   "\u201D was changed on another device. Your edit was saved as \u201C" +
                                   copyName + "\u201D.");
        EXPECT_EQ(find(*a, original.id), fromB);
        EXPECT_EQ(find(*a, outcome.item.id), outcome.item);
        EXPECT_EQ(cachedRow(*storage, outcome.item.id)->revision, *outcome.item.revision);
        a->setNotice(std::nullopt);

        // One copy of an edit saved again; one more of an edit changed since, the first kept as stored.
        awaitTask(a->sync());
        // Device A syncs first because a copy stored by the failed save may be unknown to it; then
        // both lists can be compared.
        awaitTask(b->sync());
        EXPECT_EQ(find(*b, outcome.item.id), outcome.item);
        // The same edit finds the copy already stored and counts one. A changed edit must not
        // overwrite that copy, so it adds a second with the same name.
        EXPECT_EQ(names(*b).count(copyName), c.editChanged ? 2 : 1);
        EXPECT_EQ(names(*a), names(*b));
    }
}

TEST_F(ItemConflict, EachConflictOfLaterEditsKeepsACopyOfItsOwn) {
    const VaultItem original = shared("Bank");
    QStringList copies;
    for (const QString& round : {"first", "second"}) {
        SCOPED_TRACE(round.toStdString());
        editOnB(original.id, "from B, " + round);
        // After the first round device A holds B's version, so this edit starts from there. B has
        // just moved on again, which makes the second round a conflict of its own and not a repeat
        // of the first.
        const SaveOutcome outcome = save(*a, withNotes(*find(*a, original.id), "from A, " + round));
        EXPECT_TRUE(outcome.conflict);
        // Reusing the first copy's id would overwrite the edit kept in it.
        EXPECT_FALSE(copies.contains(outcome.item.id));
        copies.append(outcome.item.id);
    }
    awaitTask(b->sync());
    EXPECT_EQ(names(*b).count("Bank (conflict copy)"), 2);
}
