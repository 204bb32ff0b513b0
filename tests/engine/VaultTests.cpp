/*
 * Runs the engine's vault operations against a test server and compares three views of the
 * outcome: what the engine shows, what it saved to storage and which requests reached the server.
 * A second engine with its own storage plays another device and learns of changes by syncing.
 * Tests that count requests clear the log after their setup where the setup itself writes vaults.
 * Failures are told apart by type: VaultError for the engine's own refusals, APIError for an
 * answer of the server.
 */
#include "VaultFixture.h"

#include "QuiventraKit/model/VaultID.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

using VaultTest = VaultFixture;

// The length of "v1." and the unpadded base64 of nonce, ciphertext and tag.
qsizetype envelopeLength(qsizetype plaintextBytes) {
    // 24 bytes of nonce and 16 of tag surround the ciphertext, which is as long as the plaintext.
    const qsizetype raw = 24 + plaintextBytes + 16;
    // Each full group of 3 bytes gives 4 characters; a rest of 1 byte gives 2 and a rest of 2
    // gives 3. An empty plaintext has 40 raw bytes, 13 groups and 1 byte over, so 3 + 52 + 2 = 57.
    return 3 + raw / 3 * 4 + (raw % 3 == 0 ? 0 : raw % 3 + 1);
}

} // namespace

// No vault row is stored on the server here: the default vault comes with unlocking and disappears
// again with the lock.
TEST_F(VaultTest, TheDefaultVaultIsFoundOnlyWhileUnlocked) {
    auto vault = engine();
    EXPECT_FALSE(vault->vault("default"));
    unlock(*vault);
    ASSERT_TRUE(vault->vault("default"));
    EXPECT_EQ(vault->vault("default")->id, "default");
    EXPECT_FALSE(vault->vault(newID()));
    vault->lock();
    EXPECT_FALSE(vault->vault("default"));
}

TEST_F(VaultTest, ACreatedVaultReachesTheOtherDeviceAndOpensItemsSealedWithItsKey) {
    auto mine = unlockedEngine(storage);
    auto other = unlockedEngine(secondDeviceStorage());

    // White space around the name is trimmed before the vault is sealed, so both devices read
    // "Travel".
    const Vault created = awaitTask(mine->createVault("  Travel \n"));
    EXPECT_TRUE(VaultID::isValid(created.id));
    EXPECT_EQ(created.name, "Travel");
    EXPECT_GT(created.revision.value_or(0), 0);
    EXPECT_EQ(mine->vault(created.id), created);
    const Row row = saved().vaults.value(created.id);
    EXPECT_EQ(row.revision, *created.revision);
    EXPECT_FALSE(row.deleted);
    // A vault's own row names no vault; only the rows of its contents do.
    EXPECT_FALSE(row.vaultId);
    ASSERT_TRUE(row.protectedKey && row.data);

    // This device was unlocked before the vault existed, so it has to sync to see it.
    awaitTask(other->sync());
    ASSERT_TRUE(other->vault(created.id));
    EXPECT_EQ(other->vault(created.id)->name, "Travel");

    // The new key is sealed under the account key; an item sealed with it opens on both devices.
    const SecretBytes vaultKey = VaultCrypto::open(keys.vaultKey, *row.protectedKey, AD::vault(created.id));
    ASSERT_EQ(vaultKey.size(), 32);
    // The item is sealed by hand and sent past both engines, so opening it shows that they
    // recovered the same vault key.
    const Row item = itemRow(loginItem("Passport"), vaultKey, 0, created.id);
    awaitTask(api().putItem(token, item.id, *item.data, std::nullopt, created.id));
    for (VaultClient* device : {mine.get(), other.get()}) {
        awaitTask(device->sync());
        ASSERT_EQ(device->items().size(), 1);
        EXPECT_EQ(device->items()[0].name, "Passport");
        EXPECT_EQ(device->items()[0].vaultId, created.id);
        EXPECT_EQ(device->unreadableCount(), 0);
    }
}

TEST_F(VaultTest, EmptyNamesAndTheDefaultVaultAreRefusedBeforeAnyRequest) {
    const QString id = serverVault("Work");
    auto vault = unlockedEngine(storage);
    // Creating "Work" was itself a PUT of a vault, so the log is emptied before counting.
    server.clearRequestLog();

    for (const QString name : {"", "   ", " \n\t\r "}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->createVault(name)); }),
                  Code::emptyVaultName);
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->renameVault(id, name)); }),
                  Code::emptyVaultName);
    }
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->renameVault("default", "Mine")); }),
              Code::defaultVaultIsFixed);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteVault("default")); }),
              Code::defaultVaultIsFixed);
    // Renaming an id that is not in the cache is an error, whereas deleting one, below, quietly
    // succeeds.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->renameVault(newID(), "Mine")); }),
              Code::unknownVault);
    awaitTask(vault->deleteVault(newID())); // nothing cached: nothing to ask
    EXPECT_EQ(vaultWrites(), 0);
    EXPECT_EQ(vault->vault(id)->name, "Work");
}

TEST_F(VaultTest, TheLargestDocumentUnderTheLimitIsSentAndOneByteMoreIsNot) {
    // Lifts the server's row limit well above the engine's, so that a refusal below can come only
    // from the engine.
    server.hook("POST", "/__test/limits", R"({"rowBytes": 1000000})");
    auto vault = unlockedEngine(storage);
    // The document's size with an empty name. Each "n" added to the name then costs exactly one
    // byte, as it needs no escape.
    const qsizetype overhead = Vault(newID(), std::nullopt, "").plaintextJSON().size();
    // "v1." and unpadded base64 never make exactly 262144 characters: the largest envelope allowed
    // is one byte shorter, and one more byte of name makes it 262145.
    qsizetype nameLength = 0;
    // Stops at the last name that still fits. That is a document of 196565 bytes: 196605 raw bytes
    // give 262143 characters, and one byte more gives 262145.
    while (envelopeLength(overhead + nameLength + 1) <= VaultClient::maxRowBytes)
        ++nameLength;
    ASSERT_EQ(envelopeLength(overhead + nameLength), VaultClient::maxRowBytes - 1);
    ASSERT_EQ(envelopeLength(overhead + nameLength + 1), VaultClient::maxRowBytes + 1);
    const QString largest(nameLength, 'n');

    const Vault created = awaitTask(vault->createVault(largest));
    EXPECT_EQ(created.name, largest);
    // The real envelope has the computed length, which ties the formula above to what the engine
    // stores.
    EXPECT_EQ(saved().vaults.value(created.id).data->size(), VaultClient::maxRowBytes - 1);
    server.clearRequestLog();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->createVault(largest + "n")); }),
              Code::itemTooLarge);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->renameVault(created.id, largest + "n")); }),
              Code::itemTooLarge);
    EXPECT_EQ(vaultWrites(), 0);
    // The default vault and the one created; the refused attempts left nothing behind.
    EXPECT_EQ(vault->vaults().size(), 2);
}

TEST_F(VaultTest, ACreateWhoseFirstAnswerWasLostCountsOnce) {
    // The server stores the row but drops the connection instead of answering, so the engine
    // cannot know that the write succeeded.
    server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/vaults/", "mode": "commitThenDrop"})");
    auto vault = unlockedEngine(storage);

    const Vault created = awaitTask(vault->createVault("Travel"));
    EXPECT_EQ(requestsTo(server, "PUT", "/api/v1/vaults/").size(), 2); // the network retry met its own row
    EXPECT_EQ(created.name, "Travel");
    auto other = unlockedEngine(secondDeviceStorage());
    // The default vault and a single "Travel": the retry made no second vault.
    ASSERT_EQ(other->vaults().size(), 2);
    EXPECT_EQ(other->vault(created.id)->revision, created.revision);
}

TEST_F(VaultTest, ACreateMeetingAnotherRowFailsAndStoresNothing) {
    auto vault = unlockedEngine(storage);
    // The current row in this conflict is not the one being created, so it cannot be taken for an
    // earlier attempt that got through, and the create has to fail.
    scriptConflict(json(vaultRow(newID(), "Someone else's", keys.vaultKey, ownKey, 7)));

    std::optional<APIError> failure;
    try {
        awaitTask(vault->createVault("Travel"));
    } catch (const APIError& error) {
        failure = error;
    }
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isConflict());
    EXPECT_EQ(vault->vaults().size(), 1);
    // The default vault has no row, so a cache without the failed vault holds no vault rows at
    // all.
    EXPECT_TRUE(saved().vaults.isEmpty());
}

TEST_F(VaultTest, DeletingAVaultTakesItsItemsAndFoldersAlongEvenWhenItIsAlreadyGone) {
    const QString work = serverVault("Work");
    const QString old = serverVault("Old");
    putContents(work);
    putContents(old);
    putItem(token, loginItem("Outside"));
    auto mine = unlockedEngine(storage);
    auto other = unlockedEngine(secondDeviceStorage());
    // One item in each of the two vaults and "Outside" in the default vault.
    ASSERT_EQ(mine->items().size(), 3);
    awaitTask(other->deleteVault(old)); // gone on the server: the next delete gets a 404

    // The first deletion is carried out by the server. The second finds the vault gone, which
    // counts as success, so the local rows are removed either way.
    for (const QString& id : {work, old}) {
        awaitTask(mine->deleteVault(id));
        EXPECT_FALSE(mine->vault(id));
        EXPECT_FALSE(showsContentsOf(*mine, id));
        EXPECT_FALSE(holdsRowsOf(saved(), id));
    }
    ASSERT_EQ(mine->items().size(), 1);
    EXPECT_EQ(mine->items()[0].name, "Outside");
    // One deletion by the other device and two by this one, the 404 included.
    EXPECT_EQ(requestsTo(server, "DELETE", "/api/v1/vaults/").size(), 3);

    awaitTask(other->sync());
    EXPECT_FALSE(other->vault(work));
    EXPECT_FALSE(showsContentsOf(*other, work));
}

TEST_F(VaultTest, ALockWhileTheDeletionIsOutKeepsTheVaultInTheCache) {
    const QString id = serverVault("Work");
    putContents(id);
    auto vault = unlockedEngine(storage);
    // A QCoro task starts running when it is called, so the request is already under way when the
    // next line locks the engine.
    QCoro::Task<> deletion = vault->deleteVault(id);
    vault->lock(); // the deletion is on its way

    // The answer arrives at a locked engine, so the deletion reports the lock and leaves the saved
    // rows alone.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(deletion)); }), Code::locked);
    EXPECT_TRUE(holdsRowsOf(saved(), id));
    // Unlocking reads the saved cache, which still has the vault; the sync below brings the
    // deletion.
    unlock(*vault);
    EXPECT_TRUE(vault->vault(id));
    EXPECT_TRUE(showsContentsOf(*vault, id));

    awaitTask(vault->sync()); // the server did delete it
    EXPECT_FALSE(vault->vault(id));
}
