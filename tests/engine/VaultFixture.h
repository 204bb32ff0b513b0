#pragma once

#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QJsonArray>

#include <algorithm>

namespace quiventra::test {

// Vaults of the signed-in account written on the server by "another device", each sealed with the
// one key `ownKey`, and readers of what the server was asked.
class VaultFixture : public SignedInAccount {
protected:
    const SecretBytes ownKey = keyOf('o');

    // A new vault stored on the server; returns its id.
    QString serverVault(const QString& name) {
        const QString id = newID();
        const Row row = vaultRow(id, name, keys.vaultKey, ownKey, 0);
        awaitTask(api().putVault(token, id, *row.data, *row.protectedKey, std::nullopt));
        return id;
    }

    // Another device's rename of a vault at revision `base`; returns the new revision.
    qint64 renameOnServer(const QString& id, const QString& name, qint64 base) {
        const Row row = vaultRow(id, name, keys.vaultKey, ownKey, 0);
        return awaitTask(api().putVault(token, id, *row.data, *row.protectedKey, base));
    }

    // An item and a folder of the vault, stored on the server.
    void putContents(const QString& vaultID) {
        const Row item = itemRow(loginItem("Inside"), ownKey, 0, vaultID);
        awaitTask(api().putItem(token, item.id, *item.data, std::nullopt, vaultID));
        const Row folder = folderRow(newID(), "Folder", ownKey, 0, vaultID);
        awaitTask(api().putFolder(token, folder.id, *folder.data, std::nullopt, vaultID));
    }

    qsizetype vaultWrites() const {
        return requestsTo(server, "PUT", "/api/v1/vaults").size() +
               requestsTo(server, "DELETE", "/api/v1/vaults").size();
    }

    // The next PUT of a vault is answered with a conflict; `current` is the JSON of the "current"
    // key ("null" included), or empty to leave the key out.
    void scriptConflict(const std::string& current) const {
        std::string body = R"({"error": {"code": "conflict", "message": "Conflict."})";
        if (!current.empty())
            body += R"(, "current": )" + current;
        server.scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/vaults/", "status": 409, "body": )" +
                           body + "}}");
    }
    static std::string json(const Row& row) { return row.toJSON().serializedString().toStdString(); }

    // What the engine last saved.
    CachedVault saved() const { return *storage->load(); }
    static bool holdsRowsOf(const CachedVault& cache, const QString& vaultID) {
        const auto inVault = [&](const Row& row) {
            return row.vaultID() == vaultID;
        };
        return cache.vaults.contains(vaultID) ||
               std::any_of(cache.items.begin(), cache.items.end(), inVault) ||
               std::any_of(cache.folders.begin(), cache.folders.end(), inVault);
    }
    static bool showsContentsOf(const VaultClient& vault, const QString& vaultID) {
        return std::any_of(vault.items().begin(), vault.items().end(),
                           [&](const VaultItem& item) { return item.vaultId == vaultID; }) ||
               std::any_of(vault.folders().begin(), vault.folders().end(),
                           [&](const VaultFolder& folder) { return folder.vaultId == vaultID; });
    }
};

} // namespace quiventra::test
