/*
 * Tests the parts that decide what becomes of writes and rows the server may lack, without a
 * server: the tests build a cache and a sync response in memory. The restored-server tests cover a
 * server that holds older data than this device, first which rows are sent back and then which of
 * the server's copies are taken. The others cover the notice for writes that failed, the stored
 * form of a held deletion, and the checks a held row has to pass before it counts as this device's
 * own.
 */
#include "SealedRows.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/engine/held/HeldRowReading.h"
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
    // The revision the server holds now and the write replaces; none if the server has no such
    // row.
    std::optional<qint64> base;
    bool operator==(const Sent&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside `Sent`. The
// kind is printed as its number.
void PrintTo(const Sent& sent, std::ostream* out) {
    *out << static_cast<int>(sent.kind) << ' ' << sent.id.toStdString() << " over "
         << (sent.base ? std::to_string(*sent.base) : "nothing");
}

} // namespace

TEST(RestoredServer, SendsBackWhatTheServerLacksOrHoldsOlderButNeitherItsDeletionsNorItsLaterEdits) {
    const SecretBytes key = keyOf('a');
    // Gives a key for every vault, even the deleted one below. The item in that vault is therefore
    // left out because of the vault's deletion and not for want of a key.
    const SyncMerge::KeyLookup keys = [&key](const QString&) {
        return &key;
    };
    CachedVault cache("https://vault.example.com", Account{});
    SyncResponse server;
    // Puts one row in the cache and, if there is one, its counterpart in the server's response.
    // Without `theirs` the server has lost the row.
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
    // The cached edit is from May at revision 9, the server's from April at revision 4. This one
    // goes back and names 4 as its base, since 9 means nothing to the server any more.
    both(itemRow(older, key, 9), itemRow(olderThere, key, 4));
    // The same row on both sides leaves nothing to send.
    const Row same = itemRow(loginItem("Same revision"), key, 4);
    both(same, same);
    // Two histories that reached one revision: this device's copy is the later one.
    const VaultItem diverged = loginItem("Diverged", "2024-05-01T00:00:00.000Z");
    VaultItem divergedThere = diverged;
    divergedThere.updatedAt = "2024-04-01T00:00:00.000Z";
    // Equal revisions don't prove equal rows. Both sides say 4, and the later edit time, May
    // against April, makes this device's copy the one to send.
    both(itemRow(diverged, key, 4), itemRow(divergedThere, key, 4));
    const VaultItem editedThere = loginItem("Edited there since", "2024-05-01T00:00:00.000Z");
    VaultItem theirEdit = editedThere;
    theirEdit.updatedAt = "2024-06-01T00:00:00.000Z";
    // The server's revision 5 is below the cached 9, yet its edit of June is later than the one of
    // May, so nothing is sent over it.
    both(itemRow(editedThere, key, 9), itemRow(theirEdit, key, 5));
    const VaultItem deletedThere = loginItem("Deleted there");
    // A deletion on the server stands even at revision 3 against a cached 9; sending the item
    // would bring it back.
    both(itemRow(deletedThere, key, 9), tombstone(deletedThere.id, 3));
    const Row folder = folderRow(newID(), "Folder", key, 8);
    cache.folders.insert(folder.id, folder);
    const Row vault = vaultRow(newID(), "Office", key, keyOf('o'), 7);
    // Without its protected key the vault's row can't be opened by anyone, so it is not sent,
    // though the server lacks it.
    Row keyless = vaultRow(newID(), "Keyless", key, keyOf('k'), 7);
    keyless.protectedKey.reset();
    cache.vaults = {{vault.id, vault}, {keyless.id, keyless}};
    server.vaults.append(vaultRow(vault.id, "Office", key, keyOf('o'), 2));
    const QString gone = newID(); // deleted there, with what it held
    server.vaults.append(tombstone(gone, 3));
    // The server says nothing of this item, but it has deleted its vault, and that speaks for the
    // item too.
    both(itemRow(loginItem("In a deleted vault"), key, 9, gone), std::nullopt);

    QList<Sent> sent;
    for (const HeldWrite& write : RestoredServer::lostRows(cache, server, keys)) {
        EXPECT_TRUE(write.sentBack);
        sent.append({write.kind, write.id, write.baseRevision});
    }
    QList<Sent> items{
        {Kind::item, lost.id, std::nullopt}, {Kind::item, older.id, 4}, {Kind::item, diverged.id, 4}};
    // The ids are made afresh for each run, so the expected items have to be sorted the same way
    // as the writes.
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
    // The cached copy is at 9 and the server's at 5. By revision alone the cached one would look
    // newer and stay, yet the server's has to replace it.
    cache.items.insert(editedThere.id, itemRow(loginItem("Edited there"), key, 9));
    server.items.append(editedThere);
    const Row deletedThere = itemRow(loginItem("Deleted there"), key, 9);
    cache.items.insert(deletedThere.id, deletedThere);
    // The deletion at 6 removes the cached row at 9.
    server.items.append(tombstone(deletedThere.id, 6));
    const Row sentBack = itemRow(loginItem("Sent back"), key, 9); // held: its send-back decides
    cache.items.insert(sentBack.id, sentBack);
    server.items.append(itemRow(loginItem("Sent back"), key, 4));
    cache.heldWrites.append(HeldWrite::sendingBack(Kind::item, sentBack, 4));
    VaultItem beingDeleted = loginItem("Being deleted");
    const Row deleting = itemRow(beingDeleted, key, 9); // so is a held deletion's
    cache.items.insert(deleting.id, deleting);
    // Only the name changes, so the server's older row has the same id. If it were taken in spite
    // of the held deletion, the comparison of the items below would show it.
    beingDeleted.name = "Before the restore";
    server.items.append(itemRow(beingDeleted, key, 4));
    cache.heldWrites.append(HeldWrite::deletion(Kind::itemDeletion, deleting.id, 9));
    const Row newerThere = itemRow(loginItem("Newer there"), key, 9); // the merge's to judge
    cache.items.insert(newerThere.id, newerThere);
    server.items.append(itemRow(loginItem("Newer there"), key, 10));
    const Row office = vaultRow(newID(), "Office", key, keyOf('o'), 8);
    cache.vaults.insert(office.id, office);
    // The vault's deletion at 7 drops the cached vault at 8, and with it the folder and the item
    // below, for which the server sends no deletion of their own.
    server.vaults.append(tombstone(office.id, 7));
    const Row folder = folderRow(newID(), "Folder", keyOf('o'), 8, office.id);
    cache.folders.insert(folder.id, folder);
    const Row inOffice = itemRow(loginItem("In office"), keyOf('o'), 8, office.id);
    cache.items.insert(inOffice.id, inOffice);

    // Five rows change: the edited item is replaced, and the deleted item, the vault, its folder
    // and its item are dropped.
    EXPECT_EQ(RestoredServer::takeServerCopies(cache, server), 5);
    EXPECT_EQ(cache.items, (CachedVault::Rows{{editedThere.id, editedThere},
                                              {sentBack.id, sentBack},
                                              {deleting.id, deleting},
                                              {newerThere.id, newerThere}}));
    // Both were filled only with the deleted vault and its folder, so nothing may remain.
    EXPECT_TRUE(cache.folders.isEmpty());
    EXPECT_TRUE(cache.vaults.isEmpty());
}

TEST(HeldWriteNotice, NamesWhatDidNotReachTheServerAndWhy) {
    using Unsent = HeldWriteNotice::Unsent;
    // The id is built from the name, so an empty name gives "id-". That is what the notice shows
    // when it has no name to put in quotes.
    const auto refused = [](Kind kind, const QString& name, const QString& reason = "Busy.") {
        return Unsent{.kind = kind, .name = name, .id = "id-" + name, .reason = reason};
    };
    // A row sent back was never cut off by a lock, so its text speaks of the server and not of a
    // save.
    Unsent sentBack = refused(Kind::vault, "Office");
    sentBack.sentBack = true;
    // What could not be read was never sent, so there is no answer of the server to quote: the
    // expected text leaves out "Busy." and names the item by its id.
    Unsent unreadable = refused(Kind::item, "");
    unreadable.unreadable = true;
    const std::pair<QList<Unsent>, QString> cases[] = {
        {{refused(Kind::item, "Bank")},
         "\u201C"
         "Bank\u201D was not saved: the vault locked during the save, and saving it again afterwards failed. "
         "Busy."},
        {{refused(Kind::item, "")},
         "The item id- was not saved: the vault locked during the save, and saving it again afterwards "
         "failed. Busy."},
        {{refused(Kind::move, "Bank")},
         "\u201C"
         "Bank\u201D was not moved: the vault locked during the move, and finishing it afterwards failed. "
         "Busy."},
        {{refused(Kind::folder, "Bills")},
         "The folder \u201C"
         "Bills\u201D was not saved: the vault locked during the save, and saving it again afterwards "
         "failed. Busy."},
        {{refused(Kind::itemDeletion, "Bank")},
         "\u201C"
         "Bank\u201D was not deleted: the vault locked during the deletion, and deleting it again "
         "afterwards failed. Busy."},
        {{refused(Kind::vaultDeletion, "")},
         "The vault id- was not deleted: the vault locked during the deletion, and deleting it again "
         "afterwards failed. Busy."},
        {{sentBack},
         "The vault \u201C"
         "Office\u201D was kept on this device but could not be sent back to the server. Busy."},
        {{unreadable},
         "The item id- was not sent to the server. What this device kept of the change could not be read."},
        {{refused(Kind::item, "A"), refused(Kind::folderDeletion, "", "Gone."), refused(Kind::folder, "B"),
          refused(Kind::item, "C"), refused(Kind::item, "D")},
         "5 changes made on this device did not reach the server: \u201C"
         "A\u201D, folder id-, \u201C"
         "B\u201D and 2 more. Busy."},
    };
    // One failure gets a full sentence of its own kind. Several are counted, the first three named
    // and the rest summed up: five give three names "and 2 more". The single reason at the end is
    // "Busy." and not the "Gone." of the second.
    for (const auto& [unsent, text] : cases)
        EXPECT_EQ(HeldWriteNotice::text(unsent), text);
}

// A deletion carries no row: what it deletes and, for an item, the revision it was made at.
TEST(HeldWrite, KeepsADeletionAsItsKindIdAndRevision) {
    // Only the item's deletion carries a revision, here 4; those of a folder and a vault are
    // complete without one.
    for (const HeldWrite& deletion : {HeldWrite::deletion(Kind::itemDeletion, "i1", 4),
                                      HeldWrite::deletion(Kind::folderDeletion, "f1", std::nullopt),
                                      HeldWrite::deletion(Kind::vaultDeletion, "v1", std::nullopt)}) {
        const QByteArray json = deletion.toJSON().serialized();
        // Looks for the text "data" anywhere in the JSON, so the ids used here must not contain
        // it.
        EXPECT_FALSE(json.contains("data")) << json.toStdString();
        EXPECT_EQ(HeldWrite::fromJSON(JSONValue::parse(json)), deletion);
    }
    // An item's deletion without its revision is refused when read, as nothing would tell which
    // state of the item it was meant for.
    EXPECT_THROW(HeldWrite::fromJSON(JSONValue::parse(R"({"kind":"itemDeletion","id":"i1"})")),
                 WireDecodingError);
}

// Only a row that opens as what the write says it is counts as this device's write.
TEST(HeldRowReading, OpensOnlyARowOfItsIdVaultAndKind) {
    const SecretBytes account = keyOf('a');
    const SecretBytes work = keyOf('w');
    const QString workID = newID();
    // Knows two vaults, the default one and `workID`; for any other it returns null, which stands
    // for a vault whose key this device doesn't hold.
    const SyncMerge::KeyLookup keys = [&](const QString& vaultID) -> const SecretBytes* {
        return vaultID == "default" ? &account : vaultID == workID ? &work : nullptr;
    };
    CachedVault cache("https://vault.example.com", Account{});
    const VaultItem cached = loginItem("Cached");
    // This item is cached in the work vault, which fixes where a held write for it may belong.
    cache.items.insert(cached.id, itemRow(cached, work, 3, workID));
    // Copies the row unchanged, so a case can spoil one field afterwards. The kind is given
    // separately, which lets a folder's row pose as an item.
    const auto heldRow = [](Kind kind, const Row& row) {
        return HeldWrite{.kind = kind,
                         .id = row.id,
                         .vaultId = row.vaultId,
                         .data = row.data,
                         .protectedKey = row.protectedKey,
                         .baseRevision = row.revision};
    };
    const VaultItem bank = loginItem("Bank");
    HeldWrite underAnotherLabel = heldRow(Kind::item, itemRow(bank, account, 1));
    // The row stays sealed for the id of `bank` while the write now claims another, so the two no
    // longer match.
    underAnotherLabel.id = newID();
    HeldWrite unsealed = heldRow(Kind::item, itemRow(bank, account, 1));
    // Readable content alone is not enough: without the seal nothing ties it to the account's key.
    unsealed.data = bank.plaintextJSON();
    const Row folder = folderRow(newID(), "Bills", account, 1);
    const QString officeID = newID();
    HeldWrite vaultKeyUnderAnotherLabel =
        heldRow(Kind::vault, vaultRow(officeID, "Office", account, keyOf('o'), 1));
    // The vault's data and the key itself are right. Only the id the key was sealed for differs,
    // and that alone has to make the row fail.
    vaultKeyUnderAnotherLabel.protectedKey =
        VaultCrypto::seal(account, keyOf('o').view(), AD::vault(newID())).toUtf8();

    // The last member is the name the row opens as, and an empty one means that it must not open.
    // Two cases fail although their seals are sound: a cached item that claims the default vault
    // while its row is in the work vault, and the work vault offered with key 'n' in place of the
    // key held here.
    const std::tuple<const char*, HeldWrite, QString> cases[] = {
        {"an item of the default vault", heldRow(Kind::item, itemRow(bank, account, 1)), "Bank"},
        {"an item sealed for another id", underAnotherLabel, ""},
        {"an item in plain text", unsealed, ""},
        {"an item of a vault without a key here", heldRow(Kind::item, itemRow(bank, keyOf('x'), 1, newID())),
         ""},
        {"a cached item in the vault of its row", heldRow(Kind::item, itemRow(cached, work, 3, workID)),
         "Cached"},
        {"a cached item in another vault", heldRow(Kind::item, itemRow(cached, account, 3)), ""},
        {"a folder", heldRow(Kind::folder, folder), "Bills"},
        {"a folder's row as an item", heldRow(Kind::item, folder), ""},
        {"a new vault", heldRow(Kind::vault, vaultRow(officeID, "Office", account, keyOf('o'), 1)), "Office"},
        {"a vault with the key held here", heldRow(Kind::vault, vaultRow(workID, "Work", account, work, 2)),
         "Work"},
        {"a vault with another key", heldRow(Kind::vault, vaultRow(workID, "Work", account, keyOf('n'), 2)),
         ""},
        {"a vault's key sealed for another vault", vaultKeyUnderAnotherLabel, ""},
    };
    for (const auto& [name, write, opensAs] : cases) {
        SCOPED_TRACE(name);
        const std::optional<HeldRowContent> content = HeldRowReading::open(write, cache, keys);
        // Ends the test at the first case that opens or fails against expectation; the trace above
        // names it.
        ASSERT_EQ(content.has_value(), !opensAs.isEmpty());
        // The content may be an item, a folder or a vault. The generic lambda reads the name of
        // whichever it is.
        if (content)
            EXPECT_EQ(std::visit([](const auto& opened) { return opened.name; }, *content), opensAs);
    }
}
