/*
 * Follows a vault's rename from the client's PUT through lost connections, conflicts and a lock,
 * and checks both the cache and what the server received. An upload names the revision it builds
 * on; after a conflict with a live row the client tries once more on the server's revision, and
 * after a second one it gives up with a notice. Conflicts are either real, made by changing the
 * server behind the client, or scripted answers. The request log is cleared just before most
 * renames, so the counts cover that rename alone.
 */
#include "VaultFixture.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

using VaultRenameTest = VaultFixture;

// Compared word for word with the client's notices, so a change of wording there has to be made
// here too.
const QString keepsChanging = "That vault keeps changing on another device, so your change was not applied.";
const QString deletedElsewhere = "That vault was deleted on another device, so your change was not applied.";
const QString changedElsewhere = "That vault was changed on another device, so your change was not applied.";

} // namespace

TEST_F(VaultRenameTest, ARenameReSealsAndUploadsEvenTheSameName) {
    const QString id = serverVault("Work");
    auto vault = unlockedEngine(storage);
    const Row before = saved().vaults.value(id);

    for (const auto& [typed, stored] : {std::pair{"Work", "Work"}, {"  Office\n", "Office"}}) {
        SCOPED_TRACE(typed);
        // Read again on each pass, because the first rename raises the revision the second one
        // must build on.
        const qint64 base = saved().vaults.value(id).revision;
        server.clearRequestLog();
        const Vault renamed = awaitTask(vault->renameVault(id, typed));
        const QList<QJsonObject> puts = requestsTo(server, "PUT", "/api/v1/vaults/" + id);
        ASSERT_EQ(puts.size(), 1);
        // The log holds the body as text inside its own JSON, so it is parsed a second time to
        // reach the revision.
        EXPECT_EQ(QJsonDocument::fromJson(puts[0]["body"].toString().toUtf8())["baseRevision"].toInteger(),
                  base);
        EXPECT_EQ(renamed.name, stored);
        EXPECT_GT(*renamed.revision, base);
        const Row row = saved().vaults.value(id);
        EXPECT_EQ(row.revision, *renamed.revision);
        // Sealing again gives new bytes even for the same name, so the data differs from the first
        // row in both passes.
        EXPECT_NE(row.data, before.data);
        EXPECT_EQ(row.protectedKey, before.protectedKey); // the key is not sealed again
    }
    auto other = unlockedEngine(secondDeviceStorage());
    EXPECT_EQ(other->vault(id)->name, "Office");
}

TEST_F(VaultRenameTest, EachUploadGetsOneMoreCallAfterANetworkFailure) {
    struct Case {
        const char* name;
        std::vector<std::string> modes; // scripted for the first PUTs
        qsizetype puts;
        bool succeeds;
    };
    // The extra call belongs to each upload, not to the whole rename. In the last row the first
    // PUT gets the 409, the second is dropped and the third succeeds, which makes 3; dropped twice
    // ends after 2 with a network error.
    const Case cases[] = {
        {"dropped once", {"drop"}, 2, true},
        {"stored but the answer lost", {"commitThenDrop"}, 2, true}, // the retry finds its own document
        {"dropped twice", {"drop", "drop"}, 2, false},
        {"conflict retry dropped once", {"reply409", "drop"}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = serverVault("Work");
        auto vault = unlockedEngine(storage);
        const Row cached = saved().vaults.value(id);
        for (const std::string& mode : c.modes) {
            // "reply409" is no mode of the server but this test's mark for a scripted conflict.
            // That answer names the cached revision, which the server still has, so the retry
            // built on it is accepted.
            if (mode == "reply409")
                scriptConflict(
                    json(Row{id, cached.revision, false, "v1.other", "", std::nullopt, cached.protectedKey}));
            else
                server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/vaults/", "mode": ")" + mode +
                                   "\"}");
        }
        server.clearRequestLog();

        // Stays empty when the rename succeeds, so one comparison below covers both outcomes.
        std::optional<QString> failure;
        try {
            const Vault renamed = awaitTask(vault->renameVault(id, "Office"));
            EXPECT_EQ(renamed.name, "Office");
            EXPECT_EQ(saved().vaults.value(id).revision, *renamed.revision);
        } catch (const APIError& error) {
            failure = error.code();
        }
        EXPECT_EQ(requestsTo(server, "PUT", "/api/v1/vaults/").size(), c.puts);
        EXPECT_EQ(failure, c.succeeds ? std::nullopt : std::optional<QString>("network"));
        // Keeps a script that was not used up from answering a request of the next case.
        server.clearScripts();
    }
}

TEST_F(VaultRenameTest, OneConflictIsRetriedOnTheServersRevisionAndTheRenameWins) {
    const QString id = serverVault("Work");
    auto mine = unlockedEngine(storage);
    // The server moves on while this client still holds the older revision, so its first PUT runs
    // into a real conflict.
    const qint64 theirs = renameOnServer(id, "Theirs", saved().vaults.value(id).revision);
    server.clearRequestLog();

    const Vault renamed = awaitTask(mine->renameVault(id, "Mine"));
    const QList<QJsonObject> puts = requestsTo(server, "PUT", "/api/v1/vaults/");
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(puts[1]["body"].toString().toUtf8())["baseRevision"].toInteger(),
              theirs);
    EXPECT_EQ(renamed.name, "Mine");
    EXPECT_EQ(mine->vault(id)->name, "Mine");
    // The change was applied in the end, so there is nothing to tell the user.
    EXPECT_FALSE(mine->notice());
    auto other = unlockedEngine(secondDeviceStorage());
    EXPECT_EQ(other->vault(id)->name, "Mine");
}

TEST_F(VaultRenameTest, AVaultThatKeepsChangingTakesTheServersRowOnlyWhenItsKeyOpens) {
    for (const bool keyOpens : {true, false}) {
        SCOPED_TRACE(keyOpens);
        const QString id = serverVault("Work");
        auto mine = unlockedEngine(storage);
        const Row cached = saved().vaults.value(id);
        // The first answer names the row as it was; by the retry the server holds another one.
        scriptConflict(
            json(Row{id, cached.revision, false, "v1.other", "", std::nullopt, cached.protectedKey}));
        Row theirs = vaultRow(id, "Theirs", keys.vaultKey, ownKey, 0);
        // The seal itself is right for this vault, but holds 16 bytes, which the client must not
        // take for a vault key.
        if (!keyOpens)
            theirs.protectedKey =
                VaultCrypto::seal(keys.vaultKey, QByteArray(16, 'k'), AD::vault(id)).toUtf8();
        // Replaces the row after the client has cached its own copy. The retry builds on the
        // revision from the scripted answer and so conflicts again.
        insertRow({{"kind", "vault"},
                   {"id", id},
                   {"data", QString::fromUtf8(*theirs.data)},
                   {"protectedKey", QString::fromUtf8(*theirs.protectedKey)}});
        server.clearRequestLog();

        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(mine->renameVault(id, "Mine")); }),
                  Code::changedElsewhere);
        EXPECT_EQ(requestsTo(server, "PUT", "/api/v1/vaults/").size(), 2);
        EXPECT_EQ(mine->notice(), keepsChanging);
        // A row whose key cannot be used must not replace the one that works, or the vault would
        // become unreadable here; the view and the cache then both keep "Work".
        EXPECT_EQ(mine->vault(id)->name, keyOpens ? "Theirs" : "Work");
        EXPECT_EQ(saved().vaults.value(id).data, keyOpens ? theirs.data : cached.data);
    }
}

TEST_F(VaultRenameTest, AConflictWithoutALiveRowDropsTheVaultOrCatchesUp) {
    struct Case {
        const char* name;
        std::string current; // the scripted "current"; "delete" deletes the vault on the server instead
        QString notice;
        bool dropped;
    };
    // An explicit null says the vault is gone, just as a deletion does. A row with another id, or
    // no row, says nothing certain about this vault, so it is kept and a sync finds out.
    const Case cases[] = {
        {"deleted elsewhere", "delete", deletedElsewhere, true},
        {"row missing", "null", deletedElsewhere, true},
        {"another row", "other", changedElsewhere, false},
        {"no row at all", "", changedElsewhere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = serverVault("Work");
        // Gives the vault contents, so that dropping it can be seen to take them out of the view
        // and the cache as well.
        putContents(id);
        auto mine = unlockedEngine(storage);
        ASSERT_TRUE(showsContentsOf(*mine, id));
        // Only this case changes the server; the others script the answer while the vault lives on
        // there.
        if (c.current == "delete")
            awaitTask(api().deleteVault(token, id, std::nullopt));
        else if (c.current == "other")
            scriptConflict(json(vaultRow(newID(), "Other", keys.vaultKey, ownKey, 3)));
        else
            scriptConflict(c.current);
        server.clearRequestLog();

        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(mine->renameVault(id, "Mine")); }),
                  Code::changedElsewhere);
        EXPECT_EQ(mine->notice(), c.notice);
        EXPECT_EQ(requestsTo(server, "PUT", "/api/v1/vaults/").size(), 1);
        // A dropped vault needs no sync, as the answer settled the matter; in the other cases one
        // sync fetches the true state.
        EXPECT_EQ(requestsTo(server, "GET", "/api/v1/sync").size(), c.dropped ? 0 : 1);
        EXPECT_EQ(mine->vault(id).has_value(), !c.dropped);
        EXPECT_EQ(showsContentsOf(*mine, id), !c.dropped);
        EXPECT_EQ(holdsRowsOf(saved(), id), !c.dropped);
        if (!c.dropped)
            EXPECT_EQ(mine->vault(id)->name, "Work");
    }
}

TEST_F(VaultRenameTest, AnUploadTheLockCutOffChangesNothingHereUntilTheNextSyncSendsItAgain) {
    const QString id = serverVault("Work");
    for (const bool creating : {true, false}) {
        SCOPED_TRACE(creating);
        auto vault = unlockedEngine(storage);
        const CachedVault before = saved();
        // The upload is answered with a 503, so the server does not store it and the write must be
        // sent again later.
        server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/vaults/", "status": 503,
                               "body": {"error": {"code": "unavailable", "message": "Busy."}}})");
        QCoro::Task<Vault> upload =
            creating ? vault->createVault("Office") : vault->renameVault(id, "Office");
        vault->lock(); // the upload is on its way

        // The lock decides the error: the caller gets locked, not the server's 503.
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(upload)); }), Code::locked);
        EXPECT_EQ(saved().vaults, before.vaults);
        // The unsent change is kept apart from the vault rows, in the stored cache, and so
        // survives the lock.
        EXPECT_EQ(saved().heldWrites.size(), 1);

        unlock(*vault);
        awaitTask(vault->sync());
        EXPECT_FALSE(vault->notice());
        EXPECT_TRUE(saved().heldWrites.isEmpty());
        // A second device has nothing but the server to learn from, so it shows that the held
        // write arrived there.
        auto other = unlockedEngine(secondDeviceStorage());
        const auto offices = std::count_if(other->vaults().begin(), other->vaults().end(),
                                           [](const Vault& each) { return each.name == "Office"; });
        // The first pass creates one "Office" beside "Work"; the second renames "Work" on the same
        // server, which makes 2.
        EXPECT_EQ(offices, creating ? 1 : 2);
        EXPECT_EQ(other->vault(id)->name, creating ? "Work" : "Office");
    }
}
