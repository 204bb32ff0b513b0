#include "QuiventraKit/engine/held/RestoredServer.h"

#include <QHash>

namespace quiventra::RestoredServer {

namespace {

void addLost(QList<HeldWrite>& lost, HeldWrite::Kind kind, const CachedVault::Rows& cached,
             const QList<Row>& server, const SyncMerge::KeyLookup* itemKeys) {
    QHash<QString, const Row*> stored; // the last row of an id in the download is the server's
    stored.reserve(server.size());
    for (const Row& row : server)
        stored.insert(row.id, &row);
    for (const Row& row : cached) {
        if (!row.data || (kind == HeldWrite::Kind::vault && !row.protectedKey))
            continue;
        const Row* theirs = stored.value(row.id);
        if (!theirs) {
            lost.append(HeldWrite::sendingBack(kind, row, std::nullopt));
            continue;
        }
        if (theirs->deleted || !theirs->data || theirs->revision >= row.revision)
            continue;
        // Revisions before and after a restore do not compare: an item another device edited since
        // has a lower revision there but the later time of its own.
        if (itemKeys && !SyncMerge::isAcceptable(row, *theirs, *itemKeys))
            continue;
        lost.append(HeldWrite::sendingBack(kind, row, theirs->revision));
    }
}

} // namespace

QList<HeldWrite> lostRows(const CachedVault& cache, const SyncResponse& complete,
                          const SyncMerge::KeyLookup& keyFor) {
    QList<HeldWrite> lost;
    addLost(lost, HeldWrite::Kind::vault, cache.vaults, complete.vaults, nullptr);
    addLost(lost, HeldWrite::Kind::folder, cache.folders, complete.folders, nullptr);
    addLost(lost, HeldWrite::Kind::item, cache.items, complete.items, &keyFor);
    return lost;
}

} // namespace quiventra::RestoredServer
