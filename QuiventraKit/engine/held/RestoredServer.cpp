/*
 * Sorts out, row by row, where the cache and a complete download disagree. lostRows only reads the
 * cache and returns the writes to send back; the caller holds them in the cache, and
 * takeServerCopies then finds them there and passes over their rows. That order matters: a lost
 * row also meets the test for taking the server's copy, so one not yet held would be overwritten.
 * Both passes leave a row alone where the server's revision is higher.
 */
#include "QuiventraKit/engine/held/RestoredServer.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quiventra::RestoredServer {

namespace {

using Kind = HeldWrite::Kind;

// The server's version of each row: the last of its id in the download.
QHash<QString, const Row*> versions(const QList<Row>& rows) {
    // The values point into the caller's list, which must outlive the hash and stay unchanged
    // while it is used.
    QHash<QString, const Row*> stored;
    stored.reserve(rows.size());
    for (const Row& row : rows)
        stored.insert(row.id, &row);
    return stored;
}

// A row that stands for no row: deleted, or without what a row of its kind needs.
bool isGone(const Row& row, Kind kind) {
    return row.deleted || !row.data || (kind == Kind::vault && !row.protectedKey);
}

// Equal revisions alone prove nothing here: a restored server can give a number out again for
// other content.
bool sameVersion(const Row& a, const Row& b) {
    return a.revision == b.revision && a.data == b.data && a.protectedKey == b.protectedKey;
}

// A vault merely absent from the download is not in the set, so its folders and items can still be
// sent back.
QSet<QString> deletedVaults(const SyncResponse& complete) {
    QSet<QString> deleted;
    for (const Row* row : versions(complete.vaults))
        if (isGone(*row, Kind::vault))
            deleted.insert(row->id);
    return deleted;
}

void addLost(QList<HeldWrite>& lost, Kind kind, const CachedVault::Rows& cached, const QList<Row>& server,
             const QSet<QString>& deleted, const SyncMerge::KeyLookup* itemKeys) {
    const QHash<QString, const Row*> stored = versions(server);
    for (const Row& row : cached) {
        if (isGone(row, kind) || (kind != Kind::vault && deleted.contains(row.vaultID())))
            continue;
        const Row* theirs = stored.value(row.id);
        if (!theirs) {
            lost.append(HeldWrite::sendingBack(kind, row, std::nullopt));
            continue;
        }
        // A higher revision there is the merge's to judge.
        if (isGone(*theirs, kind) || theirs->revision > row.revision || sameVersion(*theirs, row))
            continue;
        // Revisions before and after a restore do not compare: an item another device edited since
        // has a revision no higher there but the later time of its own.
        if (itemKeys && !SyncMerge::isAcceptable(row, *theirs, *itemKeys))
            continue;
        // Cached at revision 12 and stored there at 9 with other data, the row is sent over 9, the
        // revision the server now has.
        lost.append(HeldWrite::sendingBack(kind, row, theirs->revision));
    }
}

qint64 removeRowsOfVault(CachedVault::Rows& rows, const QString& vaultID) {
    return rows.removeIf([&](const CachedVault::Rows::iterator& row) { return row->vaultID() == vaultID; });
}

qint64 take(CachedVault& cache, Kind kind, const QList<Row>& server) {
    CachedVault::Rows& table = kind == Kind::vault    ? cache.vaults
                               : kind == Kind::folder ? cache.folders
                                                      : cache.items;
    QSet<QString> held;
    for (const HeldWrite& write : cache.heldWrites)
        if (HeldWrite::subjectOf(write.kind) == kind)
            held.insert(write.id);
    const QHash<QString, const Row*> stored = versions(server);
    qint64 changed = 0;
    QStringList goneVaults;
    // Only the branches that keep a row step forward; erase already returns the next one.
    for (auto row = table.begin(); row != table.end();) {
        const Row* theirs = stored.value(row.key());
        if (held.contains(row.key()) || !theirs || theirs->revision > row->revision ||
            sameVersion(*theirs, *row)) {
            ++row;
            continue;
        }
        ++changed;
        if (!isGone(*theirs, kind)) {
            *row = *theirs;
            ++row;
            continue;
        }
        // The id is noted before the erase, which ends the iterator's use.
        if (kind == Kind::vault)
            goneVaults.append(row.key());
        row = table.erase(row);
    }
    for (const QString& vaultID : goneVaults)
        changed += removeRowsOfVault(cache.folders, vaultID) + removeRowsOfVault(cache.items, vaultID);
    return changed;
}

} // namespace

qint64 highestRevision(const CachedVault& cache) {
    // With a record of 40 and a cache revision of 42 the answer is 42.
    if (cache.highestRevision)
        return std::max(*cache.highestRevision, cache.revision);
    qint64 highest = cache.revision;
    for (const CachedVault::Rows* table : {&cache.items, &cache.folders, &cache.vaults})
        for (const Row& row : *table)
            highest = std::max(highest, row.revision);
    return highest;
}

void noteRevision(CachedVault& cache, qint64 revision) {
    // In a cache without a record, the first call also takes in the rows' revisions: rows up to 45
    // and a given 43 record 45.
    cache.highestRevision = std::max(highestRevision(cache), revision);
}

QList<HeldWrite> lostRows(const CachedVault& cache, const SyncResponse& complete,
                          const SyncMerge::KeyLookup& keyFor) {
    const QSet<QString> deleted = deletedVaults(complete);
    QList<HeldWrite> lost;
    // Held writes are sent from the front of the list, so a lost vault goes up before the folders
    // and items in it.
    addLost(lost, Kind::vault, cache.vaults, complete.vaults, deleted, nullptr);
    addLost(lost, Kind::folder, cache.folders, complete.folders, deleted, nullptr);
    addLost(lost, Kind::item, cache.items, complete.items, deleted, &keyFor);
    return lost;
}

qint64 takeServerCopies(CachedVault& cache, const SyncResponse& complete) {
    return take(cache, Kind::vault, complete.vaults) + take(cache, Kind::folder, complete.folders) +
           take(cache, Kind::item, complete.items);
}

} // namespace quiventra::RestoredServer
