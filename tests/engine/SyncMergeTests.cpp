/*
 * Calls SyncMerge::apply directly on an in-memory CachedVault, with neither a server nor an
 * engine. Each test seeds the fixture's cache with sealed rows, passes in a SyncResponse of newer,
 * older or tombstone rows, and checks both the returned report and the cache left behind. The
 * merge changes the cache in place, so a second apply in one test starts from what the first one
 * left, while the table-driven tests put back the rows they use for every case.
 */
#include "SealedRows.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/sync/SyncMerge.h"

#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString otherVault = "6f1c2d9e-0000-4000-8000-000000000001";

class SyncMergeTest : public ::testing::Test {
protected:
    // The two keys have different fill bytes, so a row sealed under one does not open under the
    // other. Tests that need an unreadable row seal it under a third key that keys() does not
    // return.
    SecretBytes accountKey = keyOf('a');
    SecretBytes otherVaultKey = keyOf('o');
    CachedVault cache{"https://vault.example.com", Account{}};

    // The lookup captures the fixture and returns pointers to its members, so it must not outlive
    // the test. A vault ID it does not know gives null.
    SyncMerge::KeyLookup keys() const {
        return [this](const QString& vaultID) -> const SecretBytes* {
            if (vaultID == u"default")
                return &accountKey;
            return vaultID == otherVault ? &otherVaultKey : nullptr;
        };
    }

    // Without allowDecrease, a response with a lower revision leaves the cache's revision where it
    // was, although its rows are still merged.
    SyncMerge::MergeReport apply(const SyncResponse& response, bool allowDecrease = false) {
        return SyncMerge::apply(cache, response, allowDecrease, keys());
    }

    // Returns a copy of the row, which a test can compare with the cache after a merge.
    Row cachedItem(const VaultItem& item, qint64 revision) {
        Row row = itemRow(item, accountKey, revision);
        cache.items.insert(row.id, row);
        return row;
    }
};

// A response that is a single last page, with no folders and no vaults.
SyncResponse itemsOnly(qint64 revision, QList<Row> items) {
    return SyncResponse(revision, std::move(items), {}, false, {});
}

} // namespace

// A higher revision alone is not enough: the time sealed inside the item decides too. In "earlier
// inside" the server's row has revision 4 against 3, but its inner time is one millisecond before
// the cached one, so the cached row stays at 3 and the item is listed as refused. Equal times are
// taken, and so is the server's row when either time cannot be parsed.
TEST_F(SyncMergeTest, NewerItemRowsAreTakenOnlyWhenReadableAndNotOlderInside) {
    struct Case {
        const char* name;
        QString serverUpdatedAt; // empty: the server's data does not open
        QString cachedUpdatedAt; // empty: the cached data does not open
        bool taken;
    } cases[] = {
        {"later inside", "2024-02-01T00:00:00.000Z", "2024-01-01T00:00:00.000Z", true},
        {"same moment inside", "2024-01-01T00:00:00.000Z", "2024-01-01T00:00:00.000Z", true},
        {"earlier inside", "2023-12-31T23:59:59.999Z", "2024-01-01T00:00:00.000Z", false},
        {"server copy unreadable", "", "2024-01-01T00:00:00.000Z", false},
        {"cached copy unreadable", "2020-01-01T00:00:00.000Z", "", true},
        {"server time no timestamp", "last tuesday", "2024-01-01T00:00:00.000Z", true},
        {"cached time no timestamp", "2020-01-01T00:00:00.000Z", "soon", true},
    };
    for (const Case& c : cases) {
        cache.items.clear();
        VaultItem item =
            loginItem("Mail", c.cachedUpdatedAt.isEmpty() ? "2024-01-01T00:00:00.000Z" : c.cachedUpdatedAt);
        Row mine = cachedItem(item, 3);
        // The same JSON is sealed under a key the lookup does not return, so the cached row keeps
        // its ID and revision but its data no longer opens.
        if (c.cachedUpdatedAt.isEmpty())
            cache.items[item.id].data =
                VaultCrypto::seal(keyOf('x'), item.plaintextJSON(), AD::item(item.id)).toUtf8();
        // The item keeps its ID, so the server's row meets the cached one. In the unreadable case
        // the empty time does not matter, because the row is sealed under the other key.
        item.updatedAt = c.serverUpdatedAt;
        const SecretBytes otherKey = keyOf('x');
        Row theirs = itemRow(item, c.serverUpdatedAt.isEmpty() ? otherKey : accountKey, 4);

        const SyncMerge::MergeReport outcome = apply(itemsOnly(4, {theirs}));
        EXPECT_EQ(outcome.changed, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(outcome.refusedItemIDs, c.taken ? QStringList{} : QStringList{item.id}) << c.name;
        EXPECT_EQ(cache.items[item.id].revision, c.taken ? 4 : 3) << c.name;
        EXPECT_EQ(cache.revision, 4) << c.name; // the refused row is not asked for again
    }
}

TEST_F(SyncMergeTest, OlderEqualAndMissingRowsChangeNothingOrReplaceUncounted) {
    const VaultItem item = loginItem("Bank");
    const Row mine = cachedItem(item, 5);
    Row sameWithOtherStamp = mine;
    sameWithOtherStamp.updatedAt = "server stamp";
    // Sealed as another item and then given the cached row's ID, so the two rows agree in ID and
    // revision 5 but not in data.
    Row sameRevisionOtherData = itemRow(loginItem("Other"), accountKey, 5);
    sameRevisionOtherData.id = item.id;

    // An older tombstone, a tombstone of an unknown row, an equal revision with other data.
    SyncMerge::MergeReport outcome =
        apply(itemsOnly(9, {tombstone(item.id, 4), tombstone(newID(), 8), sameRevisionOtherData}));
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(cache.items[item.id], mine);

    // The same revision with the same data takes the server's other fields, uncounted.
    outcome = apply(itemsOnly(9, {sameWithOtherStamp}));
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(cache.items[item.id].updatedAt, "server stamp");

    // A newer tombstone removes the row, counted; the revision never goes down without leave.
    outcome = apply(itemsOnly(2, {tombstone(item.id, 6)}));
    // The tombstone's own revision, 6, is above the row's 5, so it applies even though the
    // response's revision, 2, is below the cache's 9.
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_TRUE(cache.items.isEmpty());
    EXPECT_EQ(cache.revision, 9);
    apply(itemsOnly(2, {}), true);
    EXPECT_EQ(cache.revision, 2);
}

TEST_F(SyncMergeTest, ARowThatChangesVaultIsRefusedForItemsAndIgnoredForFolders) {
    const VaultItem item = loginItem("Moved");
    cachedItem(item, 1);
    const Row folder = folderRow(newID(), "Work", accountKey, 1);
    cache.folders.insert(folder.id, folder);

    // Both rows are newer and open under the other vault's key, so the change of vault is the only
    // thing that can stop them. The report names only the item.
    const SyncResponse response(3, {itemRow(item, otherVaultKey, 2, otherVault)},
                                {folderRow(folder.id, "Work", otherVaultKey, 2, otherVault)}, false, {});
    const SyncMerge::MergeReport outcome = apply(response);
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(outcome.refusedItemIDs, QStringList{item.id});
    EXPECT_EQ(cache.items[item.id].vaultId, std::nullopt);
    EXPECT_EQ(cache.folders[folder.id].vaultId, std::nullopt);
}

TEST_F(SyncMergeTest, AVaultTombstoneTakesItsItemsAndFoldersAlongBeforeItemsAreMerged) {
    const Row vault = vaultRow(otherVault, "Family", accountKey, otherVaultKey, 1);
    cache.vaults.insert(vault.id, vault);
    for (int i = 0; i < 2; ++i) {
        const Row row = itemRow(loginItem("In family"), otherVaultKey, 2, otherVault);
        cache.items.insert(row.id, row);
    }
    const Row folder = folderRow(newID(), "F", otherVaultKey, 2, otherVault);
    cache.folders.insert(folder.id, folder);
    const Row keptDefault = cachedItem(loginItem("Mine"), 2);

    // A default vault row is ignored; the tombstone removes 1 vault + 2 items + 1 folder; the item
    // row of the same vault in the same response is merged afterwards, as a new row.
    Row defaultRow = vault;
    defaultRow.id = "default";
    const Row lateItem = itemRow(loginItem("Late"), otherVaultKey, 4, otherVault);
    SyncResponse response(5, {lateItem}, {}, false, {defaultRow, tombstone(otherVault, 3)});
    SyncMerge::MergeReport outcome = apply(response);
    // The tombstone accounts for four changes and the late item for the fifth. Had items been
    // merged before vaults, the late item would have gone with its vault.
    EXPECT_EQ(outcome.changed, 5);
    EXPECT_TRUE(cache.vaults.isEmpty());
    EXPECT_EQ(cache.items.size(), 2);
    EXPECT_TRUE(cache.items.contains(keptDefault.id));
    EXPECT_TRUE(cache.items.contains(lateItem.id));
    EXPECT_TRUE(cache.folders.isEmpty());

    // A tombstone of a vault that was never cached still removes the rows of that vault.
    outcome = apply(SyncResponse(6, {}, {}, false, {tombstone(otherVault, 6)}));
    // Only the late item was left in that vault, and the vault row is already gone, so the count
    // is 1.
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(cache.items.keys(), QStringList{keptDefault.id});
}

TEST_F(SyncMergeTest, ANewerVaultRowMustCarryAKeyThatOpensWhenTheCachedOneDoes) {
    const Row cached = vaultRow(otherVault, "Family", accountKey, otherVaultKey, 1);
    struct Case {
        const char* name;
        Row cachedRow;
        Row server;
        bool taken;
    } cases[] = {
        {"readable key", cached, vaultRow(otherVault, "Renamed", accountKey, otherVaultKey, 2), true},
        {"key sealed under another account key", cached,
         vaultRow(otherVault, "X", keyOf('z'), otherVaultKey, 2), false},
        {"key of 16 bytes", cached, vaultRow(otherVault, "X", accountKey, keyOf('s', 16), 2), false},
        {"cached key itself unreadable", vaultRow(otherVault, "Family", keyOf('z'), otherVaultKey, 1),
         vaultRow(otherVault, "X", keyOf('y'), otherVaultKey, 2), true},
    };
    for (const Case& c : cases) {
        cache.vaults = {{otherVault, c.cachedRow}};
        const SyncMerge::MergeReport outcome = apply(SyncResponse(2, {}, {}, false, {c.server}));
        EXPECT_EQ(outcome.vaultRefused, !c.taken) << c.name;
        EXPECT_EQ(outcome.changed, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(cache.vaults[otherVault].revision, c.taken ? 2 : 1) << c.name;
    }
    // The row the loop refused for its foreign account key is accepted when the last argument is
    // null.
    EXPECT_TRUE(SyncMerge::vaultRowIsAcceptable(cases[1].server, cached, nullptr));
}
