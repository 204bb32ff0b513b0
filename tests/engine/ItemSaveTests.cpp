/*
 * Tests what saving an item does to its timestamps, password history, vault and folder, and which
 * saves are refused before a request goes out. Most tests save through one engine, then compare
 * the returned item with the model, the cached row and the logged PUT requests. Where the sealed
 * contents matter, a second device reads the items back from the server. An edit has to start from
 * the item last returned or listed, because that copy carries the revision the upload is based on.
 */
#include "ItemSaveFixture.h"

#include "QuiventraKit/model/Timestamp.h"
#include "tests/support/ManualClock.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Dereferences the parsed date, so the text must be a valid timestamp.
QDateTime at(const char* text) {
    return *Timestamp::date(QString::fromLatin1(text));
}

class ItemSave : public ItemSaveTest {
protected:
    test::ManualClock time{at("2025-05-01T10:00:00.000Z")};

    // Replaces only the wall clock and leaves the other clocks at their defaults. A test moves the
    // time by setting time.now while the engine runs.
    VaultClient::Clocks clocks() {
        VaultClient::Clocks c;
        c.clock = time.clock();
        return c;
    }
};

} // namespace

TEST_F(ItemSave, ANewItemAndItsEditAreStampedStoredSortedAndSaved) {
    auto vault = unlockedEngine(storage, clocks());
    save(*vault, newLogin("Zed"));

    VaultItem card(ItemType::card, "Bank", newID(), time.now);
    // Takes away the card part and the creation time, so the save has to fill in both.
    card.card.reset();
    card.createdAt.clear();
    const SaveOutcome added = save(*vault, card);
    EXPECT_FALSE(added.conflict);
    ASSERT_TRUE(added.item.revision);
    EXPECT_EQ(added.item.updatedAt, "2025-05-01T10:00:00.000Z");
    EXPECT_EQ(added.item.createdAt, added.item.updatedAt);
    EXPECT_TRUE(added.item.card); // the part of its kind was added
    // Saved second but listed first: the order follows the names.
    EXPECT_EQ(names(*vault), (QStringList{"Bank", "Zed"}));
    EXPECT_EQ(find(*vault, card.id), added.item);
    const std::optional<Row> row = cachedRow(*storage, card.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->revision, *added.item.revision);
    EXPECT_EQ(row->updatedAt, added.item.updatedAt);
    // A row of the default vault names no vault.
    EXPECT_FALSE(row->vaultId);
    EXPECT_FALSE(row->deleted);

    // The edit goes up on the revision it started from and moves in the sorted list.
    time.now = time.now.addSecs(60);
    // The list is sorted, so its last item is Zed, complete with the revision of its first save.
    VaultItem zed = vault->items().last();
    zed.name = "Alpha";
    server.clearRequestLog();
    const SaveOutcome edited = save(*vault, zed);
    EXPECT_FALSE(edited.conflict);
    EXPECT_GT(*edited.item.revision, *zed.revision);
    EXPECT_EQ(edited.item.updatedAt, "2025-05-01T10:01:00.000Z");
    EXPECT_EQ(edited.item.createdAt, zed.createdAt);
    EXPECT_EQ(names(*vault), (QStringList{"Alpha", "Bank"}));
    const QList<QJsonObject> puts = requestsTo(server, "PUT", "/api/v1/items/" + zed.id);
    ASSERT_EQ(puts.size(), 1);
    // The upload names the revision the edited copy came with, not the new one.
    EXPECT_EQ(QJsonDocument::fromJson(puts[0]["body"].toString().toUtf8())["baseRevision"].toInteger(),
              *zed.revision);
    EXPECT_EQ(cachedRow(*storage, zed.id)->revision, *edited.item.revision);

    // An unchanged item is uploaded all the same.
    save(*vault, edited.item);
    // Two since the log was cleared: the rename and this save without changes.
    EXPECT_EQ(itemPuts(zed.id), 2);

    // The other device reads exactly what was stored.
    auto second = unlockedEngine(secondDeviceStorage());
    // The second device has only the server's rows to go by, so this compares the uploaded
    // contents and the order of the list as well.
    EXPECT_EQ(second->items(), vault->items());
}

TEST_F(ItemSave, ANewItemUnderAKnownIdIsRefusedAndNothingIsSent) {
    // One id only in the cache (its row does not open here), one also in the model.
    const VaultItem unreadable = loginItem("Unreadable");
    // The row is sealed with a key the account does not have. The device caches it but cannot open
    // it, so it is counted as unreadable and is not in the model.
    insertRow({{"kind", "item"},
               {"id", unreadable.id},
               {"data", QString::fromUtf8(*itemRow(unreadable, keyOf('x'), 0).data)}});
    const VaultItem known = loginItem("Known");
    putItem(token, known);
    auto vault = unlockedEngine(storage);
    ASSERT_EQ(vault->unreadableCount(), 1);
    server.clearRequestLog();

    // The drafts have no revision but use ids that are taken. Looking only at the model would miss
    // the unreadable row, so the cache has to be asked as well.
    for (const QString& id : {unreadable.id, known.id}) {
        VaultItem draft = newLogin("Draft");
        draft.id = id;
        EXPECT_EQ(saveFails(*vault, draft), Code::missingDraftRevision) << id.toStdString();
    }
    EXPECT_EQ(itemPuts(), 0);
    EXPECT_EQ(names(*vault), QStringList{"Known"});
}

TEST_F(ItemSave, TheNewTimeIsOneMillisecondAfterTheLatestEarlierOneWhenTheClockIsBehind) {
    // Years behind the items' own times, so stamping with the clock alone would make an edit look
    // older than what it replaces.
    time.now = at("2020-01-01T00:00:00.000Z");
    auto vault = unlockedEngine(storage, clocks());
    struct Case {
        const char* ownUpdatedAt; // the model's copy says 2024-06-01T12:00:00.123Z
        const char* expected;
    };
    // The later of the two earlier times counts. With 2023 in the edited copy and 12:00:00.123 in
    // the model, the result is 12:00:00.124. A text that is no time is passed over, and a copy
    // from 2026 beats the model and gives .001.
    for (const Case& c : {Case{"2023-01-01T00:00:00.000Z", "2024-06-01T12:00:00.124Z"},
                          Case{"not a time", "2024-06-01T12:00:00.124Z"},
                          Case{"2026-02-03T04:05:06Z", "2026-02-03T04:05:06.001Z"}}) {
        const VaultItem stored = loginItem(c.ownUpdatedAt, "2024-06-01T12:00:00.123Z");
        putItem(token, stored);
        awaitTask(vault->sync());
        VaultItem edit = *find(*vault, stored.id);
        // Only the edited copy gets this time; the model keeps the one that was synced.
        edit.updatedAt = c.ownUpdatedAt;
        EXPECT_EQ(save(*vault, edit).item.updatedAt, c.expected) << c.ownUpdatedAt;
        EXPECT_EQ(cachedRow(*storage, stored.id)->updatedAt, c.expected) << c.ownUpdatedAt;
    }
    // A new item has no earlier time to stay ahead of, so it gets the clock's time even though
    // other items are years later.
    EXPECT_EQ(save(*vault, newLogin("New")).item.updatedAt, "2020-01-01T00:00:00.000Z");
}

TEST_F(ItemSave, ThePasswordHistoryKeepsTheNewestTwentyReplacedPasswords) {
    struct Case {
        const char* name;
        QStringList passwords; // the first save, then each edit
        int earlierEntries;    // history the item already had
        QStringList expected;  // passwords in the history afterwards, oldest first
    };
    // Passwords p0 to p25 make 25 replacements. p25 is still in use, so the replaced ones are p0
    // to p24 and the newest twenty of them p5 to p24.
    QStringList many;
    for (int i = 0; i <= 25; ++i)
        many.append(QString("p%1").arg(i));
    QStringList newestTwenty;
    for (int i = 5; i <= 24; ++i)
        newestTwenty.append(QString("p%1").arg(i));
    // Two entries over the limit, to show that a long history is cut only when a password is added
    // to it.
    QStringList keptLong;
    for (int i = 0; i < 22; ++i)
        keptLong.append(QString("old%1").arg(i));

    // An empty password is not recorded when replaced, and passwords differ if only their case
    // does. In the last case, 22 old entries plus "same" make 23, so the three oldest go and 19
    // old ones stay in front of "same".
    const QList<Case> cases = {
        {"25 changes", many, 0, newestTwenty},
        {"empty before", {"", "set"}, 0, {}},
        {"unchanged", {"same", "same", "same"}, 0, {}},
        {"case differs", {"Secret", "secret"}, 0, {"Secret"}},
        {"long, unchanged", {"same", "same"}, 22, keptLong},
        {"long, changed", {"same", "new"}, 22, keptLong.mid(3) + QStringList{"same"}},
    };
    auto vault = unlockedEngine(storage);
    for (const Case& c : cases) {
        VaultItem item = newLogin(c.name, c.passwords.first());
        for (int i = 0; i < c.earlierEntries; ++i)
            item.passwordHistory.append(PasswordHistoryEntry(keptLong[i], "2024-01-01T00:00:00.000Z"));
        SaveOutcome outcome = save(*vault, item);
        for (const QString& password : c.passwords.mid(1)) {
            outcome.item.login->password = password;
            // Each edit builds on the item just returned, which carries the current revision and
            // the history so far.
            outcome = save(*vault, outcome.item);
        }
        QStringList history;
        for (const PasswordHistoryEntry& entry : outcome.item.passwordHistory)
            history.append(entry.password);
        EXPECT_EQ(history, c.expected) << c.name;
        // Left out for items that came with a history, where the last entry may be one the test
        // made up with its own date.
        if (!c.expected.isEmpty() && c.earlierEntries == 0)
            EXPECT_EQ(outcome.item.passwordHistory.last().changedAt, outcome.item.updatedAt) << c.name;
        EXPECT_EQ(find(*vault, item.id), outcome.item) << c.name;
    }
}

TEST_F(ItemSave, ASaveKeepsTheStoredVaultAndDropsAFolderOfAnotherVault) {
    const QString work = newID();
    // The second vault has a key of its own, carried in its row as protectedKey. Its folder and
    // item are sealed with that key, while the home folder is sealed with the default vault's.
    const SecretBytes workKey = keyOf('w');
    const Row vaultRowOfWork = vaultRow(work, "Work", keys.vaultKey, workKey, 0);
    insertRow({{"kind", "vault"},
               {"id", work},
               {"data", QString::fromUtf8(*vaultRowOfWork.data)},
               {"protectedKey", QString::fromUtf8(*vaultRowOfWork.protectedKey)}});
    const QString homeFolder = newID(), workFolder = newID();
    insertRow({{"kind", "folder"},
               {"id", homeFolder},
               {"data", QString::fromUtf8(*folderRow(homeFolder, "Home", keys.vaultKey, 0).data)}});
    insertRow({{"kind", "folder"},
               {"id", workFolder},
               {"vaultId", work},
               {"data", QString::fromUtf8(*folderRow(workFolder, "Projects", workKey, 0, work).data)}});
    const VaultItem inWork = loginItem("Laptop");
    insertRow({{"kind", "item"},
               {"id", inWork.id},
               {"vaultId", work},
               {"data", QString::fromUtf8(*itemRow(inWork, workKey, 0, work).data)}});
    auto vault = unlockedEngine(storage);
    ASSERT_EQ(vault->folders().size(), 2);
    ASSERT_EQ(find(*vault, inWork.id)->vaultId, work);

    // A new default-vault item: its own vault's folder stays, another vault's goes.
    VaultItem filed = newLogin("Filed");
    filed.folderId = homeFolder;
    EXPECT_EQ(save(*vault, filed).item.folderId, homeFolder);
    VaultItem misfiled = newLogin("Misfiled");
    misfiled.folderId = workFolder;
    // The item stays in the default vault and loses its folder; it does not follow the folder into
    // the other vault.
    EXPECT_EQ(save(*vault, misfiled).item.folderId, std::nullopt);

    // An edit naming another vault stays in the vault of its stored row, sealed for it.
    VaultItem edit = *find(*vault, inWork.id);
    // Names the default vault and a folder that fits it. The stored row's vault wins, and the
    // folder is then one of another vault and is dropped.
    edit.vaultId = "default";
    edit.folderId = homeFolder;
    server.clearRequestLog();
    const SaveOutcome outcome = save(*vault, edit);
    EXPECT_EQ(outcome.item.vaultId, work);
    EXPECT_EQ(outcome.item.folderId, std::nullopt);
    EXPECT_EQ(cachedRow(*storage, inWork.id)->vaultId, work);
    const QList<QJsonObject> puts = requestsTo(server, "PUT", "/api/v1/items/" + inWork.id);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(puts[0]["body"].toString().toUtf8())["vaultId"].toString(), work);
    auto second = unlockedEngine(secondDeviceStorage());
    // The second device can read the item only if it was sealed with the key of the vault its row
    // names.
    EXPECT_EQ(find(*second, inWork.id), outcome.item);
}

TEST_F(ItemSave, AnOversizedItemOrAVaultWithoutKeyIsRefusedBeforeAnythingIsSent) {
    auto vault = unlockedEngine(storage);
    const SaveOutcome small = save(*vault, newLogin("Notes"));
    // Kept to show that neither refusal changes the cached items.
    const CachedVault before = *storage->load();
    server.clearRequestLog();

    VaultItem large = small.item;
    // Each of these letters takes one byte, so the notes alone already fill the whole allowance
    // for a row.
    large.notes = QString(VaultClient::maxRowBytes, 'n'); // the envelope is larger than its plaintext
    EXPECT_EQ(saveFails(*vault, large), Code::itemTooLarge);
    VaultItem elsewhere = newLogin("Elsewhere");
    // A fresh id that belongs to no vault on this device, so there is no key to seal the item
    // with.
    elsewhere.vaultId = newID();
    EXPECT_EQ(saveFails(*vault, elsewhere), Code::unknownVault);

    EXPECT_EQ(itemPuts(), 0);
    EXPECT_EQ(storage->load()->items, before.items);
    EXPECT_EQ(vault->items(), QList<VaultItem>{small.item});
}

TEST_F(ItemSave, ALockDuringTheUploadFailsTheSaveAndTheNextSyncBringsIt) {
    auto vault = unlockedEngine(storage);
    const VaultItem item = newLogin("Late");
    // A QCoro task starts running when it is called, not when it is awaited. The lock below
    // therefore falls between sending the request and handling its reply.
    QCoro::Task<SaveOutcome> saving = vault->saveItem(item); // the upload is on its way
    vault->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(saving)); }), Code::locked);
    // The reply came after the lock, so nothing was written to the cache although the server took
    // the item.
    EXPECT_FALSE(cachedRow(*storage, item.id));

    unlock(*vault);
    // The server has the item already, so a plain sync brings it and no second save is needed.
    awaitTask(vault->sync());
    ASSERT_TRUE(find(*vault, item.id));
    EXPECT_EQ(find(*vault, item.id)->name, "Late");
}
