/*
 * Lets the item tests look at a save from three sides: the items the engine shows, the row in a
 * device's cache and the PUT requests that reached the server. Saves run to their end before the
 * helpers return, so a test can check all three straight afterwards.
 */
#pragma once

#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"

#include <QJsonArray>

namespace quiventra::test {

// Two devices of one account on the local server, and what the server saw of their item writes.
class ItemSaveTest : public SignedInAccount {
protected:
    using Code = VaultError::Code;

    // Counts requests since the log was last cleared, so tests clear it just before the step they
    // measure.
    qsizetype itemPuts(const QString& id = {}) const {
        return requestsTo(server, "PUT", "/api/v1/items/" + id).size();
    }

    static VaultItem named(VaultItem item, const QString& name) {
        item.name = name;
        return item;
    }
    // A new login, not yet on the server.
    static VaultItem newLogin(const QString& name, const QString& password = "first") {
        VaultItem item(ItemType::login, name, newID(), QDateTime::currentDateTimeUtc());
        // Relies on the constructor having made the login part for this item type.
        item.login->password = password;
        return item;
    }

    // Gives nullopt both when there is no cache and when it lacks the id. A row marked as deleted
    // is returned like any other.
    static std::optional<Row> cachedRow(MemoryVaultStorage& on, const QString& id) {
        const std::optional<CachedVault> cache = on.load();
        if (!cache || !cache->items.contains(id))
            return std::nullopt;
        return cache->items.value(id);
    }
    static QStringList names(const VaultClient& vault) {
        QStringList list;
        for (const VaultItem& item : vault.items())
            list.append(item.name);
        return list;
    }
    // Returns a copy, so a test can edit it and save it without touching the engine's list.
    static std::optional<VaultItem> find(const VaultClient& vault, const QString& id) {
        for (const VaultItem& item : vault.items()) {
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }

    SaveOutcome save(VaultClient& vault, const VaultItem& item) const {
        return awaitTask(vault.saveItem(item));
    }
    std::optional<Code> saveFails(VaultClient& vault, const VaultItem& item) const {
        return failureCode<VaultError>([&] { save(vault, item); });
    }
};

} // namespace quiventra::test
