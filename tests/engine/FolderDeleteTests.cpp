/*
 * Deletes folders through the engine and checks what becomes of the folder, the items that pointed
 * to it, the stored cache and the requests sent. A delete has two stages: the server drops the
 * folder, then each item in it is uploaded again without its reference, so a failure or a lock can
 * fall between them. The table-driven tests arrange a server reply or a change from elsewhere,
 * delete, check, and then build a fresh folder for the next round. Scripted replies are cleared
 * before that rebuild, which itself talks to the server.
 */
#include "FolderFixture.h"

#include <QTimer>

#include <functional>

namespace quiventra {

// Reaches into the engine for the one state no public road leads to: a folder in the model whose
// cached row is gone.
struct VaultClientTestAccess {
    // Takes away just the row in the engine's cache object; the folder stays in the model. The
    // cache pointer is used unchecked, so the engine must have one loaded.
    static void forgetCachedFolder(VaultClient& client, const QString& id) {
        client.m_cache->folders.remove(id);
    }
};

} // namespace quiventra

using namespace quiventra;
using namespace quiventra::test;

namespace {

class FolderDelete : public FolderFixture {
protected:
    VaultFolder folder;
    VaultItem first, second, elsewhere;

    // A folder holding two items, and an item of another folder.
    void SetUp() override {
        // Has to come first: it creates the engines that saved() and itemIn() work through.
        FolderFixture::SetUp();
        folder = saved("Work");
        const VaultFolder kept = saved("Home");
        first = itemIn(folder.id, "A first");
        second = itemIn(folder.id, "B second");
        elsewhere = itemIn(kept.id, "C elsewhere");
        // Request counts in the tests start from zero, without the uploads made here.
        server.clearRequestLog();
    }

    // The item must still be in the model, since the lookup result is dereferenced unchecked.
    // Tests in which it may be gone use itemOf() directly.
    std::optional<QString> folderHere(const VaultItem& item) const {
        return itemOf(*vault, item.id)->folderId;
    }
    // Reads the second device's model, which shows changes made by the first one only after
    // other->sync().
    std::optional<QString> folderThere(const VaultItem& item) const {
        return itemOf(*other, item.id)->folderId;
    }
};

const std::string notFoundReply(const QString& path) {
    return QString(R"({"method": "DELETE", "path": "%1", "status": 404,
                       "body": {"error": {"code": "not_found", "message": "There is no such row."}}})")
        .arg(path)
        .toStdString();
}

} // namespace

// Three server outcomes count as a successful delete, including the two in which the folder was
// already gone. Each must clear the folder from its items and leave no notice.
TEST_F(FolderDelete, RemovesTheFolderAndClearsItFromItsItems) {
    const std::vector<std::pair<const char*, std::function<void()>>> answers = {
        {"the server deletes it",
         [] {
         }},
        {"the server no longer has it",
         [this] {
             server.scriptReply(notFoundReply(folderPath(folder.id)));
         }},
        {"another device deleted it first",
         [this] {
             // Goes straight to the API, so the engine under test doesn't hear of it and still
             // sends its own delete.
             awaitTask(api().deleteFolder(token, folder.id, folder.revision));
         }},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        answer();
        // Must follow answer(): in the third case that call is itself a DELETE on this path and
        // would make the count 2.
        server.clearRequestLog();
        awaitTask(vault->deleteFolder(folder.id));
        server.clearScripts();

        const QList<QJsonObject> deletes = requestsTo(server, "DELETE", folderPath(folder.id));
        ASSERT_EQ(deletes.size(), 1);
        EXPECT_EQ(bodyOf(deletes[0])["baseRevision"].toInteger(), *folder.revision);
        EXPECT_EQ(folderOf(*vault, folder.id), std::nullopt);
        EXPECT_EQ(cachedFolder(folder.id), std::nullopt);
        EXPECT_EQ(vault->notice(), std::nullopt);
        EXPECT_EQ(folderHere(first), std::nullopt);
        EXPECT_EQ(folderHere(second), std::nullopt);
        EXPECT_EQ(folderHere(elsewhere), elsewhere.folderId);
        // Clearing an item gives it a new revision on the server; the stored row and the model
        // must both carry it, or the next edit would start from a stale base.
        EXPECT_EQ(storage->load()->items.value(first.id).revision, *itemOf(*vault, first.id)->revision);

        awaitTask(other->sync());
        EXPECT_EQ(folderThere(first), std::nullopt);
        EXPECT_EQ(folderThere(second), std::nullopt);
        EXPECT_EQ(folderThere(elsewhere), elsewhere.folderId);
        // After the scripted 404 the server still has the folder, so the second device may go on
        // listing it. The check is limited to the case where this engine's delete was carried out.
        if (std::string(name) == "the server deletes it")
            EXPECT_EQ(folderOf(*other, folder.id), std::nullopt);

        // The next round: a fresh folder with the same two items in it.
        folder = saved("Work");
        first = itemIn(folder.id, "A first");
        second = itemIn(folder.id, "B second");
        server.clearRequestLog();
    }
}

TEST_F(FolderDelete, ItemsWhoseUploadFailsKeepTheirReference) {
    // With "times" at 0 the reply stays in force for each matching upload, so both items fail and
    // not just the first.
    server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "times": 0, "status": 500,
                           "body": {"error": {"code": "internal", "message": "Broken."}}})");
    // Returns normally although both uploads fail: the folder is already deleted on the server,
    // and items left with a dangling reference are not reported as an error.
    awaitTask(vault->deleteFolder(folder.id));
    EXPECT_EQ(folderOf(*vault, folder.id), std::nullopt);
    EXPECT_EQ(folderHere(first), folder.id);
    EXPECT_EQ(folderHere(second), folder.id);
    EXPECT_EQ(requestsTo(server, "PUT", itemPath(first.id)).size(), 1); // no second try after a server error
    EXPECT_EQ(requestsTo(server, "PUT", itemPath(second.id)).size(), 1);
    EXPECT_EQ(vault->notice(), std::nullopt);
}

namespace {

// What the other device did to the first item before this device clears its folder.
struct ClearingCase {
    const char* name;
    // Runs before the delete and before the request log is cleared.
    std::function<void()> meanwhile;
    qsizetype puts;                  // uploads of the first item
    std::optional<QString> nameHere; // its name afterwards; none: gone
    // Looked at only when the item still exists.
    bool keepsFolder;
};

} // namespace

// Each case makes the first upload of the item meet a conflict. The engine takes over the server's
// version and uploads again only if that version is still in the folder, with two tries at most.
TEST_F(FolderDelete, AnItemChangedElsewhereIsTakenOverAndTriedOnceMore) {
    const std::vector<ClearingCase> cases = {
        {"edited, still in the folder: cleared on the second try",
         [this] {
             VaultItem edited = first;
             edited.name = "A edited";
             edited.updatedAt = "2024-06-01T00:00:00.000Z";
             // Stored with the revision this device also has, which makes that revision stale: the
             // first clearing upload conflicts, the second starts from the edited item, hence 2
             // uploads and the name "A edited".
             putItem(token, edited, first.revision);
         },
         2, "A edited", false},
        {"moved out of the folder: taken as it is",
         [this] {
             VaultItem moved = first;
             moved.folderId.reset();
             moved.name = "A moved";
             moved.updatedAt = "2024-06-01T00:00:00.000Z";
             // The version taken over has no folder any more, so nothing is left to clear and the
             // count stays at 1.
             putItem(token, moved, first.revision);
         },
         1, "A moved", false},
        {"deleted", [this] { awaitTask(api().deleteItem(token, first.id, first.revision)); }, 1, std::nullopt,
         false},
        {"changing on every try: two tries, then left as the server has it",
         [this] {
             VaultItem edited = first;
             edited.name = "A busy";
             edited.updatedAt = "2030-01-01T00:00:00.000Z";
             // The row is sealed with the account's vault key so that the engine can open and
             // adopt it. The same conflict answers both tries, so the item ends as "A busy", still
             // in the deleted folder.
             scriptConflict("PUT", itemPath(first.id), rowJSON(itemRow(edited, keys.vaultKey, 90)), 0);
         },
         2, "A busy", true},
    };
    for (const ClearingCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        // The set-up above may have sent a PUT for the same item, which must not count as one of
        // the engine's tries.
        server.clearRequestLog();
        awaitTask(vault->deleteFolder(folder.id));
        server.clearScripts();

        EXPECT_EQ(requestsTo(server, "PUT", itemPath(first.id)).size(), c.puts);
        const std::optional<VaultItem> here = itemOf(*vault, first.id);
        EXPECT_EQ(here ? std::optional<QString>(here->name) : std::nullopt, c.nameHere);
        if (here)
            EXPECT_EQ(here->folderId, c.keepsFolder ? std::optional<QString>(folder.id) : std::nullopt);
        // Trouble with one item does not keep the others from being cleared.
        EXPECT_EQ(folderHere(second), std::nullopt);
        EXPECT_EQ(folderOf(*vault, folder.id), std::nullopt);
        EXPECT_EQ(vault->notice(), std::nullopt);

        folder = saved("Work");
        first = itemIn(folder.id, "A first");
        second = itemIn(folder.id, "B second");
        server.clearRequestLog();
    }
}

TEST_F(FolderDelete, ALockWhileClearingFailsAfterTheFolderIsGone) {
    // Lock as soon as the first item is stored without its folder.
    QObject::connect(vault.get(), &VaultClient::itemsChanged, vault.get(), [this] { vault->lock(); });
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteFolder(folder.id)); }), Code::locked);
    // Stops the lock handler before anything else can change the items.
    QObject::disconnect(vault.get(), &VaultClient::itemsChanged, vault.get(), nullptr);

    EXPECT_EQ(cachedFolder(folder.id), std::nullopt);
    EXPECT_EQ(requestsTo(server, "PUT", itemPath(first.id)).size(), 1);
    EXPECT_TRUE(requestsTo(server, "PUT", itemPath(second.id)).isEmpty());
    // The second device shows what reached the server: the folder is gone and the first item
    // cleared, while the second item still names the deleted folder.
    awaitTask(other->sync());
    EXPECT_EQ(folderOf(*other, folder.id), std::nullopt);
    EXPECT_EQ(folderThere(first), std::nullopt);
    EXPECT_EQ(folderThere(second), folder.id);
}

TEST_F(FolderDelete, AFolderOnlyInTheModelIsDeletedWithoutABaseRevision) {
    VaultClientTestAccess::forgetCachedFolder(*vault, folder.id);
    awaitTask(vault->deleteFolder(folder.id));
    const QList<QJsonObject> deletes = requestsTo(server, "DELETE", folderPath(folder.id));
    ASSERT_EQ(deletes.size(), 1);
    // The base revision comes from the cached row, so without that row the field is left out, even
    // though the model's folder is still there.
    EXPECT_FALSE(bodyOf(deletes[0]).contains("baseRevision"));
    EXPECT_EQ(folderOf(*vault, folder.id), std::nullopt);
    EXPECT_EQ(folderHere(first), std::nullopt);
}

TEST_F(FolderDelete, AFolderChangedElsewhereIsNotDeleted) {
    const QString notice = "That folder was changed on another device, so it was not deleted.";
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::optional<QString> nameHere;
        qsizetype syncs;
    };
    const std::vector<Case> cases = {
        {"renamed: the server's folder comes back",
         [this] {
             // The second device needs the folder before it can rename it. Its rename then makes
             // the revision held by the first device stale, so the delete is refused.
             awaitTask(other->sync());
             VaultFolder theirs = folder;
             theirs.name = "Theirs";
             awaitTask(other->saveFolder(theirs));
         },
         "Theirs", 0},
        {"reported missing: removed here",
         [this] { scriptConflict("DELETE", folderPath(folder.id), QJsonValue(QJsonValue::Null)); },
         std::nullopt, 0},
        {"no row in the reply: one sync",
         [this] { scriptConflict("DELETE", folderPath(folder.id), std::nullopt); }, "Work", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        // A notice left over from the previous round would otherwise satisfy the check below.
        vault->setNotice(std::nullopt);
        server.clearRequestLog();
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->deleteFolder(folder.id)); }),
                  Code::changedElsewhere);
        server.clearScripts();

        EXPECT_EQ(vault->notice(), notice);
        const std::optional<VaultFolder> here = folderOf(*vault, folder.id);
        EXPECT_EQ(here ? std::optional<QString>(here->name) : std::nullopt, c.nameHere);
        // Model and stored cache must agree: the row is there exactly when the folder is still
        // shown.
        EXPECT_EQ(cachedFolder(folder.id).has_value(), c.nameHere.has_value());
        // A reply that carries the current row, even a null one, settles the matter without a
        // sync; a reply without it costs one.
        EXPECT_EQ(syncs(), c.syncs);
        EXPECT_EQ(folderHere(first), folder.id); // nothing was cleared
        EXPECT_TRUE(requestsTo(server, "PUT", "/api/v1/items/").isEmpty());

        // Only the first item is rebuilt, as the second is not checked in this test.
        folder = saved("Work");
        first = itemIn(folder.id, "A first");
    }
}

TEST_F(FolderDelete, ALockDuringTheServerCallChangesNothingHere) {
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"rename",
         [this] {
             VaultFolder rename = folder;
             rename.name = "Renamed";
             awaitTask(vault->saveFolder(rename));
         }},
        {"delete",
         [this] {
             awaitTask(vault->deleteFolder(folder.id));
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The server's answer comes after the lock.
        server.scriptReply(
            R"({"pathPrefix": "/api/v1/folders/", "delayMs": 200, "body": {"revision": 999}})");
        // Fires once the event loop runs, which happens while the operation waits for the reply
        // held back for 200 ms. The lock thus falls between the request and its answer.
        QTimer::singleShot(0, vault.get(), [this] { vault->lock(); });
        EXPECT_EQ(failureCode<VaultError>(operation), Code::locked);
        server.clearScripts();
        // The stored row still opens to the old name, so neither the rename nor the delete was
        // applied when the late answer arrived.
        EXPECT_EQ(openedName(*cachedFolder(folder.id), keys.vaultKey), "Work");
        EXPECT_TRUE(requestsTo(server, "PUT", "/api/v1/items/").isEmpty());
        // The next operation needs an unlocked engine again.
        unlock(*vault);
    }
}
