#include "SealedRows.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/held/HeldWriteNotice.h"
#include "QuiventraKit/engine/held/RestoredServer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quiventra;
using namespace quiventra::test;

namespace {

using Kind = HeldWrite::Kind;

// What the write sends back: its kind, row id and base revision.
struct Sent {
    Kind kind;
    QString id;
    std::optional<qint64> base;
    bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
    *out << static_cast<int>(sent.kind) << ' ' << sent.id.toStdString() << " over "
         << (sent.base ? std::to_string(*sent.base) : "nothing");
}

} // namespace

TEST(RestoredServer, SendsBackWhatTheServerLacksOrHoldsOlderButNeitherItsDeletionsNorItsLaterEdits) {
    const SecretBytes key = keyOf('a');
    const SyncMerge::KeyLookup keys = [&key](const QString&) {
        return &key;
    };
    CachedVault cache("https://vault.example.com", Account{});
    SyncResponse server;
    const auto both = [&](const Row& mine, std::optional<Row> theirs) {
        cache.items.insert(mine.id, mine);
        if (theirs)
            server.items.append(*theirs);
    };
    const VaultItem lost = loginItem("Lost", "2024-05-01T00:00:00.000Z");
    both(itemRow(lost, key, 9), std::nullopt);
    const VaultItem older = loginItem("Older there", "2024-05-01T00:00:00.000Z");
    VaultItem olderThere = older;
    olderThere.updatedAt = "2024-04-01T00:00:00.000Z";
    both(itemRow(older, key, 9), itemRow(olderThere, key, 4));
    const Row same = itemRow(loginItem("Same revision"), key, 4);
    both(same, same);
    // Two histories that reached one revision: this device's copy is the later one.
    const VaultItem diverged = loginItem("Diverged", "2024-05-01T00:00:00.000Z");
    VaultItem divergedThere = diverged;
    divergedThere.updatedAt = "2024-04-01T00:00:00.000Z";
    both(itemRow(diverged, key, 4), itemRow(divergedThere, key, 4));
    const VaultItem editedThere = loginItem("Edited there since", "2024-05-01T00:00:00.000Z");
    VaultItem theirEdit = editedThere;
    theirEdit.updatedAt = "2024-06-01T00:00:00.000Z";
    both(itemRow(editedThere, key, 9), itemRow(theirEdit, key, 5));
    const VaultItem deletedThere = loginItem("Deleted there");
    both(itemRow(deletedThere, key, 9), tombstone(deletedThere.id, 3));
    const Row folder = folderRow(newID(), "Folder", key, 8);
    cache.folders.insert(folder.id, folder);
    const Row vault = vaultRow(newID(), "Office", key, keyOf('o'), 7);
    Row keyless = vaultRow(newID(), "Keyless", key, keyOf('k'), 7);
    keyless.protectedKey.reset();
    cache.vaults = {{vault.id, vault}, {keyless.id, keyless}};
    server.vaults.append(vaultRow(vault.id, "Office", key, keyOf('o'), 2));
    const QString gone = newID(); // deleted there, with what it held
    server.vaults.append(tombstone(gone, 3));
    both(itemRow(loginItem("In a deleted vault"), key, 9, gone), std::nullopt);

    QList<Sent> sent;
    for (const HeldWrite& write : RestoredServer::lostRows(cache, server, keys)) {
        EXPECT_TRUE(write.sentBack);
        sent.append({write.kind, write.id, write.baseRevision});
    }
    QList<Sent> items{
        {Kind::item, lost.id, std::nullopt}, {Kind::item, older.id, 4}, {Kind::item, diverged.id, 4}};
    std::sort(items.begin(), items.end(), [](const Sent& a, const Sent& b) { return a.id < b.id; });
    // Vaults, then folders, then items, each kind in id order.
    EXPECT_EQ(sent,
              QList<Sent>({{Kind::vault, vault.id, 2}, {Kind::folder, folder.id, std::nullopt}}) + items);
}

TEST(RestoredServer, TakesTheServersCopyOfEveryOtherRowItHoldsNoHigherAndDropsWhatItDeleted) {
    const SecretBytes key = keyOf('a');
    CachedVault cache("https://vault.example.com", Account{});
    SyncResponse server;
    const Row editedThere = itemRow(loginItem("Edited there"), key, 5);
    cache.items.insert(editedThere.id, itemRow(loginItem("Edited there"), key, 9));
    server.items.append(editedThere);
    const Row deletedThere = itemRow(loginItem("Deleted there"), key, 9);
    cache.items.insert(deletedThere.id, deletedThere);
    server.items.append(tombstone(deletedThere.id, 6));
    const Row sentBack = itemRow(loginItem("Sent back"), key, 9); // held: its send-back decides
    cache.items.insert(sentBack.id, sentBack);
    server.items.append(itemRow(loginItem("Sent back"), key, 4));
    cache.heldWrites.append(HeldWrite::sendingBack(Kind::item, sentBack, 4));
    const Row newerThere = itemRow(loginItem("Newer there"), key, 9); // the merge's to judge
    cache.items.insert(newerThere.id, newerThere);
    server.items.append(itemRow(loginItem("Newer there"), key, 10));
    const Row office = vaultRow(newID(), "Office", key, keyOf('o'), 8);
    cache.vaults.insert(office.id, office);
    server.vaults.append(tombstone(office.id, 7));
    const Row folder = folderRow(newID(), "Folder", keyOf('o'), 8, office.id);
    cache.folders.insert(folder.id, folder);
    const Row inOffice = itemRow(loginItem("In office"), keyOf('o'), 8, office.id);
    cache.items.insert(inOffice.id, inOffice);

    EXPECT_EQ(RestoredServer::takeServerCopies(cache, server), 5);
    EXPECT_EQ(cache.items,
              (CachedVault::Rows{
                  {editedThere.id, editedThere}, {sentBack.id, sentBack}, {newerThere.id, newerThere}}));
    EXPECT_TRUE(cache.folders.isEmpty());
    EXPECT_TRUE(cache.vaults.isEmpty());
}

TEST(HeldWriteNotice, NamesWhatDidNotReachTheServerAndWhy) {
    using Unsent = HeldWriteNotice::Unsent;
    const std::pair<QList<Unsent>, QString> cases[] = {
        {{{Kind::item, false, "Bank", "Busy."}},
         "\u201C"
         "Bank\u201D was not saved: the vault locked during the save, and saving it again afterwards failed. "
         "Busy."},
        {{{Kind::item, false, "", "Busy."}},
         "This item was not saved: the vault locked during the save, and saving it again afterwards failed. "
         "Busy."},
        {{{Kind::move, false, "Bank", "Busy."}},
         "\u201C"
         "Bank\u201D was not moved: the vault locked during the move, and finishing it afterwards failed. "
         "Busy."},
        {{{Kind::folder, false, "Bills", "Busy."}},
         "The folder \u201C"
         "Bills\u201D was not saved: the vault locked during the save, and saving it again afterwards "
         "failed. Busy."},
        {{{Kind::vault, true, "Office", "Busy."}},
         "The vault \u201C"
         "Office\u201D was kept on this device but could not be sent back to the server. Busy."},
        {{{Kind::item, true, "A", "Busy."},
          {Kind::item, true, "", "Gone."},
          {Kind::folder, true, "B", "Gone."},
          {Kind::item, false, "C", "Gone."},
          {Kind::item, false, "D", "Gone."}},
         "5 changes made on this device did not reach the server: \u201C"
         "A\u201D, \u201C"
         "B\u201D, \u201C"
         "C\u201D and 2 more. Busy."},
    };
    for (const auto& [unsent, text] : cases)
        EXPECT_EQ(HeldWriteNotice::text(unsent), text);
}
