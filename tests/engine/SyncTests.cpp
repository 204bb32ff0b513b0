/*
 * Runs VaultClient::sync end to end against the fixture's local server. Tests put rows there
 * through the API, as another device would, or write them straight into its store, then sync an
 * unlocked engine and look at its items, state and notice, the cache saved in storage and the
 * requests the server logged. The log is cleared just before a sync whose requests are checked,
 * because unlocking and earlier syncs may have added to it. Scripted replies stand in for the
 * account read that follows a merge.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Timestamp.h"

#include <QJsonArray>

#include <QTimer>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

class SyncTest : public SignedInAccount {
protected:
    // Unlocks but does not sync, so the engine starts from the cache of SetUp, which has no items
    // and stands at revision 0. The fixture's unlockedEngine also syncs.
    std::unique_ptr<VaultClient> unlocked() {
        auto vault = engine();
        unlock(*vault);
        return vault;
    }

    // The "since" of every sync request the server saw, in order.
    QList<qint64> syncCursors() const {
        // Query values are logged as strings. A request without "since" would count as 0.
        QList<qint64> cursors;
        for (const QJsonValue& request : test::loggedRequests(server)) {
            if (request["path"].toString() == "/api/v1/sync")
                cursors.append(request["query"]["since"].toString().toLongLong());
        }
        return cursors;
    }
};

} // namespace

TEST_F(SyncTest, DownloadsEveryPageMergesAndSavesTheCache) {
    // Twenty items more than one page holds, so the download needs exactly two requests.
    for (int i = 0; i < APIClient::syncPageLimit + 20; ++i)
        insertItem(loginItem(QString("Item %1").arg(i)));
    auto vault = unlocked();
    server.clearRequestLog();

    // A QCoro task runs at once up to its first suspension, so the sync is already under way on
    // the next line. It is held here without being awaited so that the second call meets it still
    // running.
    QCoro::Task<SyncResult> running = vault->sync();
    EXPECT_TRUE(vault->isSyncing());
    EXPECT_EQ(awaitTask(vault->sync()), SyncResult{}); // a second sync does not wait or ask
    const SyncResult result = awaitTask(std::move(running));

    EXPECT_EQ(result.changed, APIClient::syncPageLimit + 20);
    EXPECT_EQ(vault->items().size(), APIClient::syncPageLimit + 20);
    EXPECT_FALSE(vault->isSyncing());
    const QList<qint64> cursors = syncCursors();
    ASSERT_EQ(cursors.size(), 2);
    // The first page is asked from 0 and the second from the revision the first one reached.
    EXPECT_EQ(cursors[0], 0);
    EXPECT_GT(cursors[1], 0);
    ASSERT_TRUE(vault->lastSyncAt());
    const CachedVault saved = *storage->load();
    EXPECT_EQ(saved.items.size(), APIClient::syncPageLimit + 20);
    // Each inserted row took the next revision, so on a new account the last revision equals the
    // number of items.
    EXPECT_EQ(saved.revision, APIClient::syncPageLimit + 20);
    EXPECT_EQ(saved.lastSyncAt, Timestamp::string(*vault->lastSyncAt()));

    // Nothing new: no change, yet the account is read, the time stamped and the cache saved again.
    storage->clear();
    server.clearRequestLog();
    EXPECT_EQ(awaitTask(vault->sync()).changed, 0);
    // The storage was emptied beforehand, so a cache found here was written by this sync.
    EXPECT_TRUE(storage->load());
    EXPECT_NE(server.requestLog().find("/api/v1/accounts/me"), std::string::npos);
}

TEST_F(SyncTest, ARestoredServerIsDownloadedAgainAndGetsBackWhatThisDeviceKept) {
    putItem(token, loginItem("Before backup"));
    const VaultItem edited = loginItem("Edited after backup");
    // Every write takes the next revision, so the backup stands at 2. The edit, the new item, the
    // folder, the vault and the item in it then take 3 to 7, which is why the sync after the
    // rollback first asks from 7.
    const qint64 backup = putItem(token, edited);
    auto vault = unlocked();
    awaitTask(vault->sync());
    // Written after the backup: an edit, a new item, a folder, and a vault with an item in it.
    VaultItem edit = *vault->item(edited.id);
    edit.notes = "after backup";
    awaitTask(vault->saveItem(edit));
    const VaultItem added = awaitTask(vault->saveItem(loginItem("New after backup"))).item;
    const VaultFolder folder = awaitTask(vault->saveFolder(VaultFolder("Folder", newID())));
    const Vault office = awaitTask(vault->createVault("Office"));
    VaultItem inOffice = loginItem("In office");
    inOffice.vaultId = office.id;
    inOffice = awaitTask(vault->saveItem(inOffice)).item;
    awaitTask(vault->sync());

    // The server comes back from that backup: the edited item in its first version, the rest gone.
    server.rollback(email.toStdString(), backup);
    // The revision is passed in so that the first version stands at the backup's point, 2, instead
    // of taking a new number.
    insertItem(edited, backup);
    server.clearRequestLog();
    const SyncResult result = awaitTask(vault->sync());
    // Getting back rows this device already has, and sending its newer ones, does not count as a
    // change.
    EXPECT_EQ(result.changed, 0);
    EXPECT_EQ(syncCursors(), (QList<qint64>{7, 0})); // since the last sync's revision, then everything
    EXPECT_EQ(vault->notice(),
              "The sync server was restored or replaced: its data is older than this device's. "
              "Newer items on this device were kept and sent back to it.");
    EXPECT_TRUE(storage->load()->heldWrites.isEmpty());

    // Another device finds them there again, and an edit of each here is a plain save.
    const auto notesByName = [](const VaultClient& device) {
        // Keyed by name, so a conflict copy saved under another name would show up as an extra
        // key.
        QMap<QString, QString> notes;
        for (const VaultItem& item : device.items())
            notes.insert(item.name, item.notes);
        return notes;
    };
    // The second device starts with an empty cache, so everything it shows was really sent back to
    // the server.
    auto other = unlockedEngine(secondDeviceStorage());
    const QMap<QString, QString> expected{{"Before backup", ""},
                                          {"Edited after backup", "after backup"},
                                          {"New after backup", ""},
                                          {"In office", ""}};
    EXPECT_EQ(notesByName(*other), expected);
    ASSERT_TRUE(other->folder(folder.id));
    EXPECT_EQ(other->folder(folder.id)->name, "Folder");
    ASSERT_TRUE(other->vault(office.id));
    EXPECT_EQ(other->vault(office.id)->name, "Office");
    EXPECT_EQ(other->item(inOffice.id)->vaultId, office.id);
    for (const QString& id : {edited.id, added.id, inOffice.id}) {
        VaultItem later = *vault->item(id);
        later.notes = "later";
        // A save without a conflict shows that this device knows the revisions its rows were given
        // when they were sent back.
        EXPECT_FALSE(awaitTask(vault->saveItem(later)).conflict) << later.name.toStdString();
    }
    awaitTask(other->sync());
    EXPECT_EQ(notesByName(*other).keys(), expected.keys()); // no copies
    EXPECT_EQ(notesByName(*other)["In office"], "later");
}

TEST_F(SyncTest, AnEndedSessionSignsOutButAFailedAccountReadDoesNot) {
    auto vault = unlocked();
    // Only the account read is answered with 401. The token still works for the sync request, so
    // the sync completes, stamps its time and stays unlocked.
    server.scriptReply(R"({"path": "/api/v1/accounts/me", "status": 401,
                           "body": {"error": {"code": "unauthorized", "message": "No."}}})");
    EXPECT_EQ(awaitTask(vault->sync()).changed, 0);
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
    EXPECT_TRUE(vault->lastSyncAt());

    // Now the token itself is revoked, so the sync ends the session: the engine signs out, leaves
    // a message and removes the cache from storage.
    server.revokeToken(token.toStdString());
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->sync()); }), Code::sessionEnded);
    EXPECT_EQ(vault->state(), VaultClient::State::loggedOut);
    EXPECT_TRUE(vault->signedOutMessage());
    EXPECT_FALSE(storage->load());
    EXPECT_FALSE(vault->isSyncing());
}

TEST_F(SyncTest, AnOversizedRowStopsTheSyncAndKeepsTheCache) {
    const VaultItem item = loginItem("Small");
    putItem(token, item);
    auto vault = unlocked();
    // One byte over the row limit, written straight into the store.
    insertRow({{"kind", "item"}, {"data", QString(VaultLimits::maxRowBytes + 1, 'x')}});
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->sync()); }), Code::syncTooLarge);
    EXPECT_FALSE(vault->isSyncing());
    // The small item is missing as well: nothing is merged until the whole download has passed its
    // checks.
    EXPECT_TRUE(vault->items().isEmpty());
    EXPECT_EQ(storage->load()->revision, 0);
}

TEST_F(SyncTest, ALockWhileTheAccountIsReadFailsTheSyncAndSavesNothing) {
    putItem(token, loginItem("One"));
    auto vault = unlocked();
    // The delay holds the account reply back long enough for the lock to land while the sync waits
    // for it. The zero timer below lets the sync code return to the event loop first, so the lock
    // does not strike inside the signal itself.
    server.scriptReply(R"({"path": "/api/v1/accounts/me", "delayMs": 500, "body": {}})");
    // The merge publishes the items just before the account request goes out.
    QObject::connect(vault.get(), &VaultClient::itemsChanged, vault.get(),
                     [&] { QTimer::singleShot(0, vault.get(), [&] { vault->lock(); }); });
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->sync()); }), Code::locked);
    EXPECT_FALSE(vault->isSyncing());
    EXPECT_FALSE(vault->lastSyncAt());
    // The item had already been shown in memory, but the saved cache still stands at 0, so a later
    // sync from that cache asks for it again.
    EXPECT_EQ(storage->load()->revision, 0);
}

TEST_F(SyncTest, ServerCopiesThatAreOlderInsideOrUnreadableAreRefusedAndNamed) {
    const LoginResponse other = signIn(); // a second device of the same account
    VaultItem edited = loginItem("Bank", "2024-03-01T00:00:00.000Z");
    const qint64 first = putItem(other.token, edited);
    // This row starts out readable and is cached that way; only the garbage written over it later
    // does not open. Its empty name is shown as "Untitled" in the notice.
    VaultItem unreadable = loginItem("", "2024-03-01T00:00:00.000Z");
    putItem(other.token, unreadable);
    auto vault = unlocked();
    awaitTask(vault->sync());
    ASSERT_EQ(vault->items().size(), 2);

    // A newer edit from the second device is taken.
    edited.name = "Bank (new)";
    edited.updatedAt = "2024-04-01T00:00:00.000Z";
    // The edit names the revision it builds on, as a save by the second device would.
    putItem(other.token, edited, first);
    EXPECT_EQ(awaitTask(vault->sync()).changed, 1);
    EXPECT_EQ(vault->notice(), std::nullopt);

    // Rows changed behind the device's back: a newer revision with an older time inside, then
    // one that does not open.
    VaultItem stale = edited;
    stale.name = "Bank (stale)";
    stale.updatedAt = "2024-01-01T00:00:00.000Z";
    // The store gives the row a new revision, so it is downloaded, but its inner time is January
    // against the cached April.
    insertItem(stale);
    EXPECT_EQ(awaitTask(vault->sync()).changed, 0);
    EXPECT_EQ(vault->suspiciousItemIDs(), QStringList{edited.id});
    EXPECT_EQ(vault->notice(),
              "The server sent an older or unreadable version of \u201CBank (new)\u201D. This "
              "device kept its own copy.");

    // Cleared so that the next check sees only a notice set by the next sync.
    vault->setNotice(std::nullopt);
    insertRow({{"kind", "item"}, {"id", unreadable.id}, {"data", "v1.garbage"}});
    insertItem(stale); // refused again: already listed, no new notice for it
    awaitTask(vault->sync());
    // The stale row had to be inserted again to be sent at all, because the cache's revision had
    // moved past the first one. Its ID is still listed only once.
    EXPECT_EQ(vault->suspiciousItemIDs(), (QStringList{edited.id, unreadable.id}));
    EXPECT_EQ(vault->notice(), "The server sent an older or unreadable version of \u201CUntitled\u201D. This "
                               "device kept its own copy.");
    EXPECT_EQ(vault->items()[1].name, "Bank (new)");
}

TEST_F(SyncTest, TheAccountReadTakesOnlyTheTwoFactorFlagOfTheSameAccount) {
    auto vault = unlocked();
    // Answers the next account read with the given account, wrapped in an "account" object.
    const auto scriptMe = [&](Account reply) {
        const QByteArray body = "{\"account\":" + reply.toJSON().serialized() + "}";
        server.scriptReply("{\"path\": \"/api/v1/accounts/me\", \"body\": " + body.toStdString() + "}");
    };
    // Same ID, with both the flag and the email changed: the flag is taken and saved, while the
    // email stays as it was at sign-in.
    Account changed = account;
    changed.twoFactorEnabled = true;
    changed.email = "someone.else@example.com";
    scriptMe(changed);
    awaitTask(vault->sync());
    ASSERT_TRUE(vault->account());
    EXPECT_TRUE(vault->account()->twoFactorEnabled);
    EXPECT_EQ(vault->account()->email, email);
    EXPECT_TRUE(storage->load()->account.twoFactorEnabled);

    // The flag is false here while the engine now holds true, so a reply accepted despite its
    // foreign ID would show.
    Account stranger = account;
    stranger.id = newID();
    stranger.twoFactorEnabled = false;
    scriptMe(stranger);
    awaitTask(vault->sync());
    EXPECT_TRUE(vault->account()->twoFactorEnabled);
}
