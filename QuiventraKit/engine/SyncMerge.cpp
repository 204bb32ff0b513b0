/*
 * Merges a sync response into the cached snapshot: vaults, then items, then folders. Rows older
 * than the cached ones are skipped, and deletions are applied. A newer version of a cached vault
 * or item must first pass a check that opens both versions where the keys allow it. Outcome counts
 * the changes and records refusals, and after a refusal the cached row stays.
 */
#include "QuiventraKit/engine/SyncMerge.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultItem.h"

namespace quiventra::SyncMerge {

namespace {

// The item sealed in a row, or nothing when it does not open or read.
std::optional<VaultItem> openItem(const Row& row, const SecretBytes& key) {
    try {
        // The caller must have checked that data is set.
        const SecretBytes plaintext = VaultCrypto::open(key, *row.data, AD::item(row.id, row.vaultId));
        return VaultItem::fromPlaintext(row.id, row.revision, plaintext.view());
    } catch (const CryptoError&) {
        return std::nullopt;
    } catch (const JSONCodingError&) {
        return std::nullopt;
    }
}

// The length of the vault key sealed in a vault row, or nothing when it does not open.
std::optional<qsizetype> openedKeyLength(const Row& row, const SecretBytes& accountKey) {
    try {
        return VaultCrypto::open(accountKey, *row.protectedKey, AD::vault(row.id)).size();
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

qint64 removeRowsOfVault(CachedVault::Rows& rows, const QString& vaultID) {
    qint64 removed = 0;
    for (auto it = rows.begin(); it != rows.end();) {
        if (it->vaultID() == vaultID) {
            it = rows.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void mergeVaults(CachedVault& cache, const QList<Row>& rows, const KeyLookup& keyFor, Outcome& outcome) {
    for (const Row& row : rows) {
        // A row with the default vault's id is ignored, so it can neither replace that vault nor
        // remove its items and folders.
        if (row.id == Vault::defaultID())
            continue;
        const auto cached = cache.vaults.constFind(row.id);
        const bool exists = cached != cache.vaults.constEnd();
        // With revision 7 cached, a row at 5 is skipped even if it is a deletion; a deletion at 7
        // is applied.
        if (exists && cached->revision > row.revision)
            continue;
        // A row without data or a sealed key counts as a deletion, and the vault's items and
        // folders go with it. Removing a vault that was not cached adds 0 to the count.
        if (row.deleted || !row.data || !row.protectedKey) {
            outcome.changed += cache.vaults.remove(row.id);
            outcome.changed += removeRowsOfVault(cache.items, row.id);
            outcome.changed += removeRowsOfVault(cache.folders, row.id);
        } else if (!exists) {
            cache.vaults.insert(row.id, row);
            ++outcome.changed;
        } else if (cached->revision < row.revision) {
            if (vaultRowIsAcceptable(row, *cached, keyFor(Vault::defaultID()))) {
                cache.vaults.insert(row.id, row);
                ++outcome.changed;
            } else {
                outcome.vaultRefused = true;
            }
        } else if (cached->data == row.data && cached->protectedKey == row.protectedKey) {
            // Same revision and same sealed content: the row is refreshed but not counted as a
            // change. If the content differs at an equal revision, the cached row stays.
            cache.vaults.insert(row.id, row);
        }
    }
}

void mergeRows(CachedVault::Rows& table, const QList<Row>& rows, bool isItem, const KeyLookup& keyFor,
               Outcome& outcome) {
    for (const Row& row : rows) {
        const auto cached = table.constFind(row.id);
        const bool exists = cached != table.constEnd();
        if (exists && cached->revision > row.revision)
            continue;
        if (row.deleted || !row.data) {
            outcome.changed += table.remove(row.id);
        } else if (exists && cached->vaultID() != row.vaultID()) {
            // An existing row may not move to another vault. The cached one stays in both cases,
            // but only an item is reported.
            if (isItem)
                outcome.refusedItemIDs.append(row.id);
        } else if (!exists) {
            table.insert(row.id, row);
            ++outcome.changed;
        } else if (cached->revision == row.revision) {
            if (cached->data == row.data)
                table.insert(row.id, row);
        } else if (!isItem || isAcceptable(row, *cached, keyFor)) {
            // Newer folders come here unchecked; newer items have passed isAcceptable.
            table.insert(row.id, row);
            ++outcome.changed;
        } else {
            outcome.refusedItemIDs.append(row.id);
        }
    }
}

} // namespace

Outcome apply(CachedVault& cache, const SyncResponse& response, bool allowRevisionDecrease,
              const KeyLookup& keyFor) {
    Outcome outcome;
    // Vaults go first, so the rows of a removed vault are gone before items and folders are
    // merged.
    mergeVaults(cache, response.vaults, keyFor, outcome);
    mergeRows(cache.items, response.items, true, keyFor, outcome);
    mergeRows(cache.folders, response.folders, false, keyFor, outcome);
    // With 40 cached and 35 in the response, the result is 40, or 35 when a decrease is allowed.
    // The flag does not loosen the revision checks on single rows.
    cache.revision = allowRevisionDecrease ? response.revision : std::max(cache.revision, response.revision);
    return outcome;
}

// Refuses only when the cached key opens and the new one is absent, does not open or has the wrong
// length. Without an account key, or when the cached key does not open, there is nothing to
// compare with and the row is accepted.
bool vaultRowIsAcceptable(const Row& server, const Row& cached, const SecretBytes* accountKey) {
    if (!accountKey || !cached.protectedKey || !openedKeyLength(cached, *accountKey))
        return true;
    if (!server.protectedKey)
        return false;
    return openedKeyLength(server, *accountKey) == VaultCrypto::keyBytes;
}

bool isAcceptable(const Row& server, const Row& cached, const KeyLookup& keyFor) {
    // The cached row's key serves for both versions, since mergeRows has already turned away a row
    // whose vault differs.
    const SecretBytes* key = keyFor(cached.vaultID());
    if (!key || !cached.data || !server.data)
        return true;
    const std::optional<VaultItem> mine = openItem(cached, *key);
    // A cached item that cannot be read is no ground for refusal. Once it can be read, a new
    // version that cannot is refused, so readable content is not replaced by unreadable.
    if (!mine)
        return true;
    const std::optional<VaultItem> theirs = openItem(server, *key);
    if (!theirs)
        return false;
    const std::optional<QDateTime> mineAt = Timestamp::date(mine->updatedAt);
    const std::optional<QDateTime> theirsAt = Timestamp::date(theirs->updatedAt);
    if (!mineAt || !theirsAt)
        return true;
    // Equal times pass. If the cached item was updated at 10:00 and the server's at 09:59, the
    // server's is refused despite its higher revision.
    return *theirsAt >= *mineAt;
}

} // namespace quiventra::SyncMerge
