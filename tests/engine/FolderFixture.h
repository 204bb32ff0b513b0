/*
 * Sets up two engines on one account and gives tests the means to create folders and items, read
 * them back from either engine or from the stored cache, and script conflict replies. Folders are
 * saved through the first engine, while items are uploaded past it and then synced in. The second
 * engine has its own storage and sees later changes only once a test syncs it.
 */
#pragma once

#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"

#include <QJsonArray>

// Two devices of one account, both unlocked and synced, for the folder operations.
namespace quiventra::test {

using Code = VaultError::Code;

// Lies between the 2024 and 2030 timestamps that tests give to changes made elsewhere.
inline QDateTime fixedNow() {
    return QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
}

class FolderFixture : public SignedInAccount {
protected:
    std::unique_ptr<VaultClient> vault; // the device under test
    std::unique_ptr<VaultClient> other; // a second device of the account

    void SetUp() override {
        SignedInAccount::SetUp();
        VaultClient::Clocks clocks;
        clocks.clock = &fixedNow;
        // Uses the inherited storage, which is why cachedFolder() shows what this engine has
        // written.
        vault = unlockedEngine(storage, clocks);
        other = unlockedEngine(secondDeviceStorage());
    }

    VaultFolder saved(const QString& name, const QString& vaultID = "default") {
        VaultFolder folder(name, newID());
        folder.vaultId = vaultID;
        // The returned folder carries the revision the server gave it, which tests compare with
        // the base revision of a later delete.
        return awaitTask(vault->saveFolder(folder));
    }

    // A default-vault item in the folder, stored by another device and synced here.
    VaultItem itemIn(const std::optional<QString>& folderID, const QString& name) {
        VaultItem item = loginItem(name);
        item.folderId = folderID;
        // Kept in the returned item, so that a test can use it as the base of a further change.
        item.revision = putItem(token, item);
        awaitTask(vault->sync());
        return item;
    }

    // One device's model entries by id.
    static std::optional<VaultFolder> folderOf(const VaultClient& device, const QString& id) {
        for (const VaultFolder& folder : device.folders()) {
            if (folder.id == id)
                return folder;
        }
        return std::nullopt;
    }
    static std::optional<VaultItem> itemOf(const VaultClient& device, const QString& id) {
        for (const VaultItem& item : device.items()) {
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }

    std::optional<Row> cachedFolder(const QString& id) const {
        // Loads the stored cache afresh instead of asking the engine. A cache must exist, as the
        // result is dereferenced.
        const CachedVault saved = *storage->load();
        const auto row = saved.folders.constFind(id);
        return row == saved.folders.cend() ? std::nullopt : std::optional<Row>(*row);
    }

    // The row's id and vault id are bound to the ciphertext, so they must be the ones it was
    // sealed with. A row without data can't be passed.
    QString openedName(const Row& row, const SecretBytes& key) const {
        const SecretBytes plaintext = VaultCrypto::open(key, *row.data, AD::folder(row.id, row.vaultId));
        return VaultFolder::fromPlaintext(row.id, row.revision, plaintext.view()).name;
    }

    // Counts requests since the log was last cleared, so a sync of several pages counts more than
    // once.
    qsizetype syncs() const { return requestsTo(server, "GET", "/api/v1/sync").size(); }

    static QJsonObject rowJSON(const Row& row) {
        QJsonObject json{{"id", row.id},
                         {"revision", row.revision},
                         {"deleted", row.deleted},
                         {"updatedAt", "2030-01-01T00:00:00.000Z"}};
        // Fields the row lacks are left out, not sent as null.
        if (row.data)
            json.insert("data", QString::fromUtf8(*row.data));
        if (row.vaultId)
            json.insert("vaultId", *row.vaultId);
        return json;
    }

    // Scripts `times` 409 "conflict" replies to `method` on `path`; `current` is sent when given
    // (a null value says the row never existed).
    void scriptConflict(const QString& method, const QString& path, std::optional<QJsonValue> current,
                        int times = 1) const {
        QJsonObject body{{"error", QJsonObject{{"code", "conflict"}, {"message", "Changed elsewhere."}}}};
        // A null QJsonValue still counts as given and sends "current": null; std::nullopt leaves
        // the key out. The engine treats the two differently.
        if (current)
            body.insert("current", *current);
        const QJsonObject script{
            {"method", method}, {"path", path}, {"times", times}, {"status", 409}, {"body", body}};
        server.scriptReply(QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString());
    }

    static QString folderPath(const QString& id) { return "/api/v1/folders/" + id; }
    static QString itemPath(const QString& id) { return "/api/v1/items/" + id; }
};

} // namespace quiventra::test
