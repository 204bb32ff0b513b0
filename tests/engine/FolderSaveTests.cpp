/*
 * Saves folders from one signed-in client and checks what comes back against the client's folder
 * list, the sealed row in its cache and the PUT requests the server logged. A second client,
 * `other`, syncs afterwards to show what the server holds. Conflicts are made by letting another
 * writer go first or by scripting the server's reply. The request log is cleared just before a
 * save under test, because the checks then read its first PUT or count them.
 */
#include "FolderFixture.h"

#include "QuiventraKit/model/Timestamp.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

namespace {

using FolderSave = FolderFixture;

QStringList names(const QList<VaultFolder>& folders) {
    QStringList list;
    for (const VaultFolder& folder : folders)
        list.append(folder.name);
    return list;
}

} // namespace

TEST_F(FolderSave, CreatesAndRenamesInNameOrderAndTheOtherDeviceSeesIt) {
    // The surrounding blanks and the line break are stripped from the name. "beta" is made first
    // and "Alpha" second, so the list below shows name order and not the order of creation.
    const VaultFolder beta = saved("  beta \n");
    const VaultFolder alpha = saved("Alpha");
    EXPECT_EQ(beta.name, "beta");
    ASSERT_TRUE(beta.revision);
    EXPECT_EQ(beta.vaultId, "default");
    EXPECT_EQ(names(vault->folders()), (QStringList{"Alpha", "beta"}));

    const std::optional<Row> row = cachedFolder(beta.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->revision, *beta.revision);
    EXPECT_FALSE(row->deleted);
    // The default vault has two spellings: "default" in the model's folder, and no vault id at all
    // in the cached row.
    EXPECT_EQ(row->vaultId, std::nullopt);
    EXPECT_EQ(row->updatedAt, Timestamp::string(fixedNow()));
    EXPECT_EQ(openedName(*row, keys.vaultKey), "beta");
    // A first save names no revision to replace. The member has to be present and null: a missing
    // one would read as undefined, for which isNull() is false.
    EXPECT_TRUE(bodyOf(requestsTo(server, "PUT", folderPath(beta.id)).first())["baseRevision"].isNull());

    // A name of only blanks is stored empty, and sorts first.
    server.clearRequestLog();
    // The copy keeps the id and revision of `beta`, so this save replaces the stored folder
    // instead of making a second one.
    VaultFolder rename = beta;
    rename.name = "   ";
    const VaultFolder renamed = awaitTask(vault->saveFolder(rename));
    EXPECT_EQ(renamed.name, "");
    EXPECT_GT(*renamed.revision, *beta.revision);
    // The rename names the revision it replaces, the one its creation was given. The log was
    // cleared, so the first PUT is the rename.
    EXPECT_EQ(bodyOf(requestsTo(server, "PUT", folderPath(beta.id)).first())["baseRevision"].toInteger(),
              *beta.revision);
    EXPECT_EQ(names(vault->folders()), (QStringList{"", "Alpha"}));
    EXPECT_EQ(vault->folders().first(), renamed);
    EXPECT_EQ(cachedFolder(beta.id)->revision, *renamed.revision);

    awaitTask(other->sync());
    EXPECT_EQ(other->folders(), vault->folders());
    EXPECT_EQ(vault->notice(), std::nullopt);
}

TEST_F(FolderSave, AStoredFolderStaysInItsCachedVault) {
    // The team vault is put straight on the server, its own key sealed in the row, so this device
    // gets that key only through the sync.
    const QString teamID = newID();
    const Row team = vaultRow(teamID, "Team", keys.vaultKey, keyOf('t'), 0);
    insertRow({{"kind", "vault"},
               {"id", teamID},
               {"data", QString::fromUtf8(*team.data)},
               {"protectedKey", QString::fromUtf8(*team.protectedKey)}});
    awaitTask(vault->sync());

    const VaultFolder inTeam = saved("Shared", teamID);
    const VaultFolder plain = saved("Mine");
    EXPECT_EQ(cachedFolder(inTeam.id)->vaultId, teamID);
    EXPECT_EQ(openedName(*cachedFolder(inTeam.id), keyOf('t')), "Shared");

    // Both saves ask for another vault, one out of the team and one into it. The cached row's
    // vault decides, and the returned folders name the vault they never left.
    VaultFolder movedOut = inTeam;
    movedOut.vaultId = "default";
    VaultFolder movedIn = plain;
    movedIn.vaultId = teamID;
    server.clearRequestLog();
    EXPECT_EQ(awaitTask(vault->saveFolder(movedOut)).vaultId, teamID);
    EXPECT_EQ(awaitTask(vault->saveFolder(movedIn)).vaultId, "default");

    EXPECT_EQ(bodyOf(requestsTo(server, "PUT", folderPath(inTeam.id)).first())["vaultId"].toString(), teamID);
    // For the default vault the request leaves `vaultId` out altogether, as the cached row does.
    EXPECT_FALSE(bodyOf(requestsTo(server, "PUT", folderPath(plain.id)).first()).contains("vaultId"));
    // Opening with the team key proves that the save sealed for the cached vault and not for the
    // one asked for.
    EXPECT_EQ(openedName(*cachedFolder(inTeam.id), keyOf('t')), "Shared");
    EXPECT_EQ(cachedFolder(plain.id)->vaultId, std::nullopt);
    EXPECT_EQ(openedName(*cachedFolder(plain.id), keys.vaultKey), "Mine");

    // A vault this device holds no key for.
    VaultFolder stranger("Elsewhere", newID());
    stranger.vaultId = newID();
    // There is no key to seal the folder with, so the save fails before any request goes out.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->saveFolder(stranger)); }), Code::unknownVault);
    EXPECT_TRUE(requestsTo(server, "PUT", folderPath(stranger.id)).isEmpty());
}

TEST_F(FolderSave, TheEnvelopeLimitIsCheckedBeforeAnythingIsSent) {
    // The envelope's length depends only on the name's; find the longest name that still fits.
    const auto envelopeLength = [this](qsizetype nameLength) {
        const VaultFolder folder(QString(nameLength, 'x'), newID());
        return VaultCrypto::seal(keys.vaultKey, folder.plaintextJSON(), AD::folder(folder.id))
            .toUtf8()
            .size();
    };
    // `low` is a length that fits and `high` one that doesn't, and the loop keeps it so until they
    // are neighbours. A name as long as the whole limit can't fit, since sealing and base64 add to
    // it.
    qsizetype low = 0, high = VaultClient::maxRowBytes;
    while (low + 1 < high) {
        // The line below assigns to whichever bound the condition picks. With bounds 0 and 10 the
        // middle is 5: if that fits, `low` becomes 5 and 7 is tried next, otherwise `high` becomes
        // 5.
        const qsizetype middle = (low + high) / 2;
        (envelopeLength(middle) <= VaultClient::maxRowBytes ? low : high) = middle;
    }
    // "v1." and unpadded base64 never make a length of 4k + 1 such as the limit itself.
    ASSERT_EQ(envelopeLength(low), VaultClient::maxRowBytes - 1);
    // One more character skips the limit itself and lands above it, so the two names tried below
    // stand on either side of it.
    ASSERT_GT(envelopeLength(low + 1), VaultClient::maxRowBytes);

    const VaultFolder fits = saved(QString(low, 'x'));
    EXPECT_EQ(cachedFolder(fits.id)->data->size(), VaultClient::maxRowBytes - 1);

    server.clearRequestLog();
    VaultFolder tooLarge(QString(low + 1, 'x'), newID());
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->saveFolder(tooLarge)); }), Code::itemTooLarge);
    EXPECT_TRUE(requestsTo(server, "PUT", "/api/v1/folders/").isEmpty());
    // The one folder is the one that fitted; the refused one was not added to the model.
    EXPECT_EQ(vault->folders().size(), 1);
}

namespace {

// What happens between this device's last look at a folder and its rename to "Renamed".
struct SaveConflictCase {
    const char* name;
    // Runs after the folder is saved and before the rename. It gets the folder as this device last
    // saw it.
    std::function<void(const VaultFolder&)> meanwhile;
    // The code the rename fails with; none when it has to succeed.
    std::optional<Code> error;
    std::optional<QString> notice;
    std::optional<QString> nameHere; // the folder's name in the model afterwards; none: gone
    // PUTs of this folder that the rename causes: 2 when it was tried again, 1 when the first
    // answer settled it.
    qsizetype puts;
    // Syncs the rename causes. One is expected where the conflict reply holds no row of this
    // folder to go by.
    qsizetype syncs;
};

} // namespace

TEST_F(FolderSave, ConflictsRetryOnceAndOtherwiseTellTheUser) {
    const QString keepsChanging =
        "That folder keeps changing on another device, so your change was not applied.";
    const QString deleted = "That folder was deleted on another device, so your change was not applied.";
    const QString changed = "That folder was changed on another device, so your change was not applied.";
    const std::vector<SaveConflictCase> cases = {
        {"renamed once on the other device: this device's name wins",
         [this](const VaultFolder& folder) {
             // The other device has to know the folder first, so that its own rename builds on the
             // current revision and is accepted.
             awaitTask(other->sync());
             VaultFolder theirs = folder;
             theirs.name = "Theirs";
             awaitTask(other->saveFolder(theirs));
         },
         std::nullopt, std::nullopt, "Renamed", 2, 0},
        {"changed again after the retry: the server's row is taken",
         [this](const VaultFolder& folder) {
             // Both attempts meet this conflict. The first makes the client retry over revision
             // 40, the second ends the save and leaves "Theirs" in the model and the cache.
             scriptConflict("PUT", folderPath(folder.id),
                            rowJSON(folderRow(folder.id, "Theirs", keys.vaultKey, 40)), 2);
         },
         Code::changedElsewhere, keepsChanging, "Theirs", 2, 0},
        {"deleted on the other device",
         [this](const VaultFolder& folder) {
             awaitTask(api().deleteFolder(token, folder.id, folder.revision));
         },
         Code::changedElsewhere, deleted, std::nullopt, 1, 0},
        {"reported missing",
         [this](const VaultFolder& folder) {
             // A null row says that the folder is gone, so it is dropped here without a sync. The
             // next case leaves the row out, which says nothing about the folder, and there a sync
             // has to settle it.
             scriptConflict("PUT", folderPath(folder.id), QJsonValue(QJsonValue::Null));
         },
         Code::changedElsewhere, deleted, std::nullopt, 1, 0},
        {"no row in the reply",
         [this](const VaultFolder& folder) { scriptConflict("PUT", folderPath(folder.id), std::nullopt); },
         Code::changedElsewhere, changed, "Mine", 1, 1},
        {"a row of another folder in the reply",
         [this](const VaultFolder& folder) {
             // The row has a fresh id, so it must not be taken for this folder's. The save goes on
             // as if no row had come, and "Stranger" never becomes its name.
             scriptConflict("PUT", folderPath(folder.id),
                            rowJSON(folderRow(newID(), "Stranger", keys.vaultKey, 41)));
         },
         Code::changedElsewhere, changed, "Mine", 1, 1},
        {"the reply to a stored write lost: the retry finds it there",
         [this](const VaultFolder& folder) {
             // The server stores the rename and drops the connection. The second PUT then meets
             // the client's own write, which must count as success and not as somebody else's
             // change.
             server.scriptReply(QString(R"({"method": "PUT", "path": "%1", "mode": "commitThenDrop"})")
                                    .arg(folderPath(folder.id))
                                    .toStdString());
         },
         std::nullopt, std::nullopt, "Renamed", 2, 0},
    };
    for (const SaveConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultFolder folder = saved("Mine");
        c.meanwhile(folder);
        // A notice left by the case before would otherwise be compared with this one's. Clearing
        // the log here also keeps the requests of `meanwhile` out of the counts.
        vault->setNotice(std::nullopt);
        server.clearRequestLog();

        VaultFolder rename = folder;
        rename.name = "Renamed";
        // Stays empty when the save throws, so the checks on the second device run only after a
        // success.
        std::optional<VaultFolder> result;
        EXPECT_EQ(failureCode<VaultError>([&] { result = awaitTask(vault->saveFolder(rename)); }), c.error);
        server.clearScripts();

        EXPECT_EQ(vault->notice(), c.notice);
        const std::optional<VaultFolder> here = folderOf(*vault, folder.id);
        EXPECT_EQ(here ? std::optional<QString>(here->name) : std::nullopt, c.nameHere);
        const std::optional<Row> row = cachedFolder(folder.id);
        // The cache has to agree with the model: a folder gone from one is gone from the other.
        EXPECT_EQ(row.has_value(), c.nameHere.has_value());
        if (row && here) {
            EXPECT_EQ(openedName(*row, keys.vaultKey), here->name);
            EXPECT_EQ(row->revision, *here->revision);
        }
        const QList<QJsonObject> puts = requestsTo(server, "PUT", folderPath(folder.id));
        EXPECT_EQ(puts.size(), c.puts);
        EXPECT_EQ(syncs(), c.syncs);
        if (result) {
            EXPECT_EQ(*result, *here);
            awaitTask(other->sync());
            EXPECT_EQ(folderOf(*other, folder.id), here); // the server holds this device's name
        }
        // Picks the case that changed again, as the other cases with two PUTs expect no notice.
        // Its retry must name 40, the revision in the conflict reply, and not the one it first
        // sent.
        if (c.puts == 2 && c.notice == keepsChanging)
            EXPECT_EQ(bodyOf(puts[1])["baseRevision"].toInteger(), 40);
    }
}
