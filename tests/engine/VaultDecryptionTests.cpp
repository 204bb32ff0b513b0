/*
 * Builds a cache of sealed rows in memory, decrypts it in one call and checks the resulting model:
 * which vaults, folders and items open, in what order, and how many rows are counted as
 * unreadable. Rows are sealed with either the account key or a vault's own key, so a test spoils
 * one ingredient at a time, such as the key, the id or the document. No server or storage takes
 * part.
 */
#include "SealedRows.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/unlock/VaultDecryption.h"

#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString family = "6f1c2d9e-0000-4000-8000-000000000001";
const QString broken = "6f1c2d9e-0000-4000-8000-000000000002";

class VaultDecryptionTest : public ::testing::Test {
protected:
    // Seals the default vault's items and also the protected keys of the other vaults.
    SecretBytes accountKey = keyOf('a');
    // Travels sealed inside the family vault's row, so its items and folders open only when that
    // row is in the cache.
    SecretBytes familyKey = keyOf('f');
    CachedVault cache{"https://vault.example.com", Account{}};

    // Rows are keyed by id, so putting a second row with the same id replaces the first.
    void put(CachedVault::Rows& rows, const Row& row) { rows.insert(row.id, row); }
    VaultDecryption::Model decrypt(bool offlineOnly = false) {
        return VaultDecryption::decrypt(cache, accountKey, offlineOnly);
    }
};

// Keeps the order of the list, so comparing names also checks the sorting.
QStringList namesOf(const auto& list) {
    QStringList names;
    for (const auto& entry : list)
        names.append(entry.name);
    return names;
}

} // namespace

TEST_F(VaultDecryptionTest, VaultsComeAfterTheFixedDefaultAndUnreadableKeysCountTheirRows) {
    put(cache.vaults, vaultRow(family, "Family", accountKey, familyKey, 3));
    // A row that claims the id of the built-in vault is passed over: its name is not shown, and it
    // does not add to the unreadable count.
    Row fakeDefault = vaultRow("default", "Not me", accountKey, familyKey, 1);
    put(cache.vaults, fakeDefault);
    // Only the name is damaged here. The key still opens, so the vault is listed with an empty
    // name and its revision, and is not counted as unreadable.
    Row nameless = vaultRow("6f1c2d9e-0000-4000-8000-000000000003", "Garbled", accountKey, keyOf('n'), 4);
    nameless.data = "v1.garbage";
    put(cache.vaults, nameless);
    // The protected key opens but holds 16 bytes, so the vault is left out of the list and its
    // contents cannot be read.
    put(cache.vaults, vaultRow(broken, "Short key", accountKey, keyOf('s', 16), 5));
    put(cache.items, itemRow(loginItem("In broken"), keyOf('s'), 6, broken));
    put(cache.folders, folderRow(newID(), "Also broken", keyOf('s'), 6, broken));
    put(cache.items, itemRow(loginItem("In family"), familyKey, 7, family));

    const VaultDecryption::Model model = decrypt();
    EXPECT_EQ(namesOf(model.vaults), (QStringList{"Default", "", "Family"}));
    EXPECT_EQ(model.vaults[1].revision, 4);
    EXPECT_EQ(model.unreadable, 3); // the 16-byte key, its item and its folder
    EXPECT_EQ(model.vaultKeys.size(), 2u);
    ASSERT_EQ(model.items.size(), 1);
    EXPECT_EQ(model.items[0].vaultId, family);
}

TEST_F(VaultDecryptionTest, RowsThatDoNotOpenAreCountedAndSkippedRowsAreNot) {
    VaultItem explicitDefault = loginItem("Explicit default");
    Row explicitRow = itemRow(explicitDefault, accountKey, 1);
    explicitRow.vaultId = "default"; // opened under the short label, like a row without vaultId
    put(cache.items, explicitRow);
    // A deleted row is skipped before its data is looked at, so the garbage does not count.
    Row deletedGarbage = tombstone(newID(), 2);
    deletedGarbage.data = "v1.garbage";
    put(cache.items, deletedGarbage);
    // The id is changed after sealing. The seal is bound to the old id, so the row no longer opens
    // even with the right key.
    Row wrongLabel = itemRow(loginItem("Wrong label"), accountKey, 3);
    wrongLabel.id = newID();
    put(cache.items, wrongLabel);
    // This one opens under the right key and label, but the plaintext is an array instead of an
    // object.
    Row notADocument = itemRow(loginItem("x"), accountKey, 4);
    notADocument.data = VaultCrypto::seal(accountKey, "[1,2]", AD::item(notADocument.id)).toUtf8();
    put(cache.items, notADocument);
    // No vault row for this id is in the cache, so there is no key to try.
    put(cache.items, itemRow(loginItem("Unknown vault"), familyKey, 5, family));

    const VaultDecryption::Model model = decrypt();
    EXPECT_EQ(namesOf(model.items), QStringList{"Explicit default"});
    EXPECT_EQ(model.items[0].vaultId, "default");
    // The wrong label, the array and the unknown vault make 3; the tombstone adds nothing.
    EXPECT_EQ(model.unreadable, 3);
}

TEST_F(VaultDecryptionTest, ItemsLoseOnlyAFolderKnownToLieInAnotherVault) {
    put(cache.vaults, vaultRow(family, "Family", accountKey, familyKey, 1));
    const QString familyFolder = newID();
    put(cache.folders, folderRow(familyFolder, "Family folder", familyKey, 2, family));
    // Lies in the default vault but names a folder of the family vault, so the folder is dropped
    // and the item stays.
    VaultItem crossing = loginItem("Crossing");
    crossing.folderId = familyFolder;
    put(cache.items, itemRow(crossing, accountKey, 3));
    VaultItem inside = loginItem("Inside");
    inside.folderId = familyFolder;
    put(cache.items, itemRow(inside, familyKey, 4, family));
    // A folder missing from the cache proves nothing about its vault, so the reference is kept.
    VaultItem unknown = loginItem("Unknown folder");
    unknown.folderId = newID();
    put(cache.items, itemRow(unknown, accountKey, 5));

    const VaultDecryption::Model model = decrypt();
    ASSERT_EQ(namesOf(model.items), (QStringList{"Crossing", "Inside", "Unknown folder"}));
    EXPECT_EQ(model.items[0].folderId, std::nullopt);
    EXPECT_EQ(model.items[1].folderId, familyFolder);
    EXPECT_EQ(model.items[2].folderId, unknown.folderId);
    ASSERT_EQ(model.folders.size(), 1);
    EXPECT_EQ(model.folders[0].vaultId, family);

    // Offline: folders are not read and only logins remain, minimised for filling.
    VaultItem note(ItemType::note, "A note", newID(), QDateTime::currentDateTimeUtc());
    put(cache.items, itemRow(note, accountKey, 6));
    const VaultDecryption::Model offline = decrypt(true);
    EXPECT_TRUE(offline.folders.isEmpty());
    EXPECT_EQ(namesOf(offline.items), (QStringList{"Crossing", "Inside", "Unknown folder"}));
    // The item in memory never received the revision of its row, so it is set to 3 before
    // comparing.
    VaultItem expected = crossing;
    expected.revision = 3;
    EXPECT_EQ(offline.items[0], *expected.minimizedForFilling());
    EXPECT_EQ(namesOf(offline.vaults), (QStringList{"Default", "Family"}));
}

// A plain comparison by code point would put "A" before "a". Ignoring case they tie, and "id-1"
// then precedes "id-2".
TEST_F(VaultDecryptionTest, NamesSortIgnoringCaseWithTheIdDecidingTies) {
    VaultItem b = loginItem("b"), upper = loginItem("A"), lower = loginItem("a"), empty = loginItem("");
    upper.id = "id-2";
    lower.id = "id-1";
    for (const VaultItem& item : {b, upper, lower, empty})
        put(cache.items, itemRow(item, accountKey, 1));
    const VaultDecryption::Model model = decrypt();
    EXPECT_EQ(namesOf(model.items), (QStringList{"", "a", "A", "b"}));
}

// Rows made ready before the key was at hand count only while they are the cache's own rows: once
// the rows change, the decryption reads them afresh, and a row it never saw is not lost.
TEST_F(VaultDecryptionTest, ItemRowsMadeReadyBeforeCountOnlyForTheRowsTheyWereMadeOf) {
    put(cache.items, itemRow(loginItem("First"), accountKey, 1));
    const SealedItems before(cache.items);
    EXPECT_TRUE(before.isOf(cache.items));
    EXPECT_EQ(namesOf(VaultDecryption::decrypt(cache, accountKey, false, before).items),
              QStringList{"First"});

    put(cache.items, itemRow(loginItem("Second"), accountKey, 2));
    EXPECT_FALSE(before.isOf(cache.items));
    EXPECT_EQ(namesOf(VaultDecryption::decrypt(cache, accountKey, false, before).items),
              (QStringList{"First", "Second"}));
}
