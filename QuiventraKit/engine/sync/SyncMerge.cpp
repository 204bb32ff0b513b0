#include "QuiventraKit/engine/sync/SyncMerge.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/sync/RowIdOrder.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <algorithm>
#include <vector>

namespace quiventra::SyncMerge {

namespace {

// The item sealed in a row, or nothing when it does not open or read.
std::optional<VaultItem> openItem(const Row& row, const SecretBytes& key) {
    try {
        const SecretBytes plaintext =
            VaultCrypto::open(key, *row.data, AD::item(row.id, row.vaultId), SecretBytes::Memory::heap);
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

void mergeVaults(CachedVault& cache, const QList<Row>& rows, const KeyLookup& keyFor, MergeReport& report) {
    for (const Row& row : rows) {
        if (row.id == Vault::defaultID())
            continue;
        const auto cached = cache.vaults.constFind(row.id);
        const bool exists = cached != cache.vaults.constEnd();
        if (exists && cached->revision > row.revision)
            continue;
        if (row.deleted || !row.data || !row.protectedKey) {
            report.changed += cache.vaults.remove(row.id);
            report.changed += removeRowsOfVault(cache.items, row.id);
            report.changed += removeRowsOfVault(cache.folders, row.id);
        } else if (!exists) {
            cache.vaults.insert(row.id, row);
            ++report.changed;
        } else if (cached->revision < row.revision) {
            if (vaultRowIsAcceptable(row, *cached, keyFor(Vault::defaultID()))) {
                cache.vaults.insert(row.id, row);
                ++report.changed;
            } else {
                report.vaultRefused = true;
            }
        } else if (cached->data == row.data && cached->protectedKey == row.protectedKey) {
            cache.vaults.insert(row.id, row);
        }
    }
}

// The first row of the table whose id is not below `id`, found from `from`, which is not past it: a
// few steps forward when it is near, else a search.
CachedVault::Rows::iterator seek(CachedVault::Rows& table, CachedVault::Rows::iterator from,
                                 const QString& id) {
    for (int steps = 0; from != table.end() && from.key() < id; ++from)
        if (++steps == 8)
            return table.lowerBound(id);
    return from;
}

// The rows are merged in id order, walking the table alongside: each row then costs a step or two
// and an insertion at a known place, so that a first sync's merge grows with the rows alone rather
// than with a search of an ever larger table for each.
void mergeRows(CachedVault::Rows& table, const QList<Row>& rows, bool isItem, const KeyLookup& keyFor,
               MergeReport& report) {
    std::vector<qsizetype> refused; // by place in `rows`, to be listed in the order met
    table.detach();                 // the walk's place stays valid only in a table of its own
    auto at = table.begin();
    for (const qsizetype index : RowIdOrder::of(rows)) {
        const Row& row = rows[index];
        at = seek(table, at, row.id);
        const bool exists = at != table.end() && at.key() == row.id;
        if (exists && at->revision > row.revision)
            continue;
        if (row.deleted || !row.data) {
            if (exists) {
                at = table.erase(at);
                ++report.changed;
            }
        } else if (exists && at->vaultID() != row.vaultID()) {
            if (isItem)
                refused.push_back(index);
        } else if (!exists) {
            at = table.insert(at, row.id, row);
            ++report.changed;
        } else if (at->revision == row.revision) {
            if (at->data == row.data)
                *at = row;
        } else if (!isItem || isAcceptable(row, *at, keyFor)) {
            *at = row;
            ++report.changed;
        } else {
            refused.push_back(index);
        }
    }
    std::sort(refused.begin(), refused.end());
    for (const qsizetype index : refused)
        report.refusedItemIDs.append(rows[index].id);
}

} // namespace

MergeReport apply(CachedVault& cache, const SyncResponse& response, bool allowRevisionDecrease,
                  const KeyLookup& keyFor) {
    MergeReport report;
    mergeVaults(cache, response.vaults, keyFor, report);
    mergeRows(cache.items, response.items, true, keyFor, report);
    mergeRows(cache.folders, response.folders, false, keyFor, report);
    cache.revision = allowRevisionDecrease ? response.revision : std::max(cache.revision, response.revision);
    return report;
}

bool vaultRowIsAcceptable(const Row& server, const Row& cached, const SecretBytes* accountKey) {
    if (!accountKey || !cached.protectedKey || !openedKeyLength(cached, *accountKey))
        return true;
    if (!server.protectedKey)
        return false;
    return openedKeyLength(server, *accountKey) == VaultCrypto::keyBytes;
}

bool isAcceptable(const Row& server, const Row& cached, const KeyLookup& keyFor) {
    const SecretBytes* key = keyFor(cached.vaultID());
    if (!key || !cached.data || !server.data)
        return true;
    const std::optional<VaultItem> mine = openItem(cached, *key);
    if (!mine)
        return true;
    const std::optional<VaultItem> theirs = openItem(server, *key);
    if (!theirs)
        return false;
    const std::optional<QDateTime> mineAt = Timestamp::date(mine->updatedAt);
    const std::optional<QDateTime> theirsAt = Timestamp::date(theirs->updatedAt);
    if (!mineAt || !theirsAt)
        return true;
    return *theirsAt >= *mineAt;
}

} // namespace quiventra::SyncMerge
