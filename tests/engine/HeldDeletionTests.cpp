/*
 * Cuts deletions off by locking the vault while their request is under way, then checks what the
 * next unlock and sync make of them. The lock leaves a held write in the stored snapshot, and the
 * sync sends it again or settles it against what the server holds by then. Rows are put on the
 * server directly, as if by another device, before the engine under test is opened. A second
 * device confirms the final state.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

// The members of a scripted reply without the outer braces, because `deleteAndLock` splices them
// into its own script.
const char* const unavailable =
    R"("status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}})";

// Deletions that a lock cut off while their request was on its way, and what the first sync after
// the next unlock makes of them.
class HeldDeletion : public SignedInAccount {
protected:
    // Starts the deletion, whose request meets `trouble` (the members of a script), and locks at
    // once: the deletion fails with locked, and its request, no longer awaited, reaches the server.
    void deleteAndLock(VaultClient& vault, const std::function<QCoro::Task<>()>& deletion,
                       const std::string& trouble) {
        server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/", )" + trouble + "}");
        // Counted before the deletion starts, so that the wait below is for this request and not
        // for one an earlier case left in the log.
        const qsizetype before = requestsTo(server, "DELETE", "/api/v1/").size();
        // A QCoro task runs at once up to its first suspension, so the deletion is already under
        // way when the lock comes. Awaiting it before the lock would let it finish.
        QCoro::Task<> deleting = deletion();
        vault.lock();
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(deleting)); }), Code::locked);
        // The scripted trouble has to be met before the test goes on; otherwise the request could
        // still arrive after the scripts are cleared.
        ASSERT_TRUE(awaitLogged(server, "DELETE", "/api/v1/", before));
        EXPECT_EQ(storage->load()->heldWrites.size(), 1);
    }

    void unlockAndSync(VaultClient& vault) const {
        unlock(vault);
        awaitTask(vault.sync());
    }

    // An item of the vault, stored by another device.
    VaultItem storedItem(const QString& name, const QString& vaultID = "default",
                         const std::optional<QString>& folderID = std::nullopt) {
        VaultItem item = loginItem(name);
        item.folderId = folderID;
        QJsonObject spec{{"kind", "item"}, {"id", item.id}};
        // Any vault but the default one is taken to use `workKey`, so a test has to create its
        // vault with that key.
        const SecretBytes& key = vaultID == "default" ? keys.vaultKey : workKey;
        spec.insert("data", QString::fromUtf8(*itemRow(item, key, 0, vaultID).data));
        if (vaultID != "default")
            spec.insert("vaultId", vaultID);
        // Keeps the revision the server gave the row, which a later edit can name as its base.
        item.revision = insertRow(spec);
        return item;
    }

    const SecretBytes workKey = keyOf('w');
};

bool holds(const VaultClient& device, const QString& itemID) {
    return device.item(itemID).has_value();
}

} // namespace

TEST_F(HeldDeletion, ADeletionTheLockCutOffIsSentByTheFirstSyncAfterTheUnlock) {
    struct Case {
        const char* name;
        const char* what; // "item", "folder" or "vault"
        std::string trouble;
    };
    const Case cases[] = {
        {"an item's, refused", "item", unavailable},
        {"an item's, carried out and its answer lost", "item", R"("mode": "commitThenDrop")"},
        {"a folder's, its connection dropped", "folder", R"("mode": "drop")"},
        {"a vault's, refused", "vault", unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString what = c.what;
        // The item deleted, or the item in the folder or vault deleted.
        QString deletedID = newID();
        VaultItem inside;
        if (what == "folder") {
            insertRow({{"kind", "folder"},
                       {"id", deletedID},
                       {"data", QString::fromUtf8(*folderRow(deletedID, "Bills", keys.vaultKey, 0).data)}});
            inside = storedItem("Water", "default", deletedID);
        } else if (what == "vault") {
            const Row work = vaultRow(deletedID, "Work", keys.vaultKey, workKey, 0);
            insertRow({{"kind", "vault"},
                       {"id", deletedID},
                       {"data", QString::fromUtf8(*work.data)},
                       {"protectedKey", QString::fromUtf8(*work.protectedKey)}});
            inside = storedItem("Desk", deletedID);
        } else {
            inside = storedItem("Bank");
            deletedID = inside.id;
        }
        auto vault = unlockedEngine(storage);
        deleteAndLock(
            *vault,
            [&]() -> QCoro::Task<> {
                // The lambda only passes the task on and is called inside `deleteAndLock`, so the
                // locals it refers to outlive it.
                if (what == "folder")
                    return vault->deleteFolder(deletedID);
                if (what == "vault")
                    return vault->deleteVault(deletedID);
                return vault->deleteItem(deletedID);
            },
            c.trouble);
        // The resend has to meet the real server. In the case whose answer was lost the item is
        // already gone there, and that still has to end without a notice.
        server.clearScripts();

        unlockAndSync(*vault);
        EXPECT_FALSE(vault->notice());
        EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
        auto other = unlockedEngine(secondDeviceStorage());
        // The first device shows that its own model is right, the second that the server agrees.
        for (const VaultClient* device : {vault.get(), other.get()}) {
            if (what == "folder") {
                EXPECT_FALSE(device->folder(deletedID));
                // Deleting a folder spares the items in it, while deleting a vault takes its items
                // along.
                ASSERT_TRUE(holds(*device, inside.id));
                EXPECT_FALSE(device->item(inside.id)->folderId); // cleared from its item as well
            } else {
                EXPECT_FALSE(holds(*device, inside.id));
                if (what == "vault")
                    EXPECT_FALSE(device->vault(deletedID));
            }
        }
    }
}

// The held deletion was made at the stored item's revision. The edit gives the item a newer one
// before the resend, so the deletion gives way: the item stays, the held write is dropped and the
// user is told.
TEST_F(HeldDeletion, AnItemChangedElsewhereMeanwhileKeepsTheOtherDevicesCopy) {
    const VaultItem stored = storedItem("Bank");
    auto vault = unlockedEngine(storage);
    deleteAndLock(
        *vault, [&] { return vault->deleteItem(stored.id); }, unavailable);
    VaultItem edited = stored;
    edited.notes = "edited elsewhere";
    edited.updatedAt = "2024-03-01T00:00:00.000Z";
    // Signs in separately and writes over the stored revision, so the server takes the edit as the
    // next one. The device under test is locked meanwhile and learns of it only through its sync.
    putItem(signIn().token, edited, stored.revision);

    unlockAndSync(*vault);
    EXPECT_EQ(vault->notice(), "That item was changed on another device, so it was not deleted.");
    EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
    ASSERT_TRUE(holds(*vault, stored.id));
    EXPECT_EQ(vault->item(stored.id)->notes, "edited elsewhere");
    auto other = unlockedEngine(secondDeviceStorage());
    ASSERT_TRUE(holds(*other, stored.id));
    EXPECT_EQ(other->item(stored.id)->notes, "edited elsewhere");
}
