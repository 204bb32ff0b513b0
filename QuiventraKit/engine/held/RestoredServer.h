#pragma once

#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/held/HeldWrite.h"
#include "QuiventraKit/engine/sync/SyncMerge.h"

#include <QList>

// A server restored from a backup, or replaced, lost what was written to it after that backup. It
// shows itself by a revision below one it has already shown this device. The device sends back
// the rows it still holds that the server lost (the merge of a complete download keeps every cached
// row newer than the server's), and takes the server's copy of every other row, so that it shows
// what the server holds.
namespace quiventra::RestoredServer {

// The highest revision the server has shown this device: the cache's record of it, or, in a cache
// written before it was kept, the highest of its revision and its rows' revisions.
qint64 highestRevision(const CachedVault& cache);
// Raises the cache's record to `revision`, one the server gave (a download's, or a write's or
// deletion's answer); never lowers it.
void noteRevision(CachedVault& cache, qint64 revision);

// The cached rows, vaults first, then folders, then items, that the server's complete download
// lacks or holds in another version at a revision no higher than this device's, each to be sent
// back over the server's revision of it. Left out: a row the server deleted, or that lies in a vault
// the server deleted (a deletion there is final), a row without data (or, for a vault, without its
// key), and an item whose server version its own modification time says is the later one.
QList<HeldWrite> lostRows(const CachedVault& cache, const SyncResponse& complete,
                          const SyncMerge::KeyLookup& keyFor);

// Once the rows to send back are held: every other cached row the complete download holds in
// another version, at a revision no higher than the cached one, takes the server's version; one the
// server deleted goes, and with a vault go its folders and items. Rows with a held write are left to
// it. The number of rows changed.
qint64 takeServerCopies(CachedVault& cache, const SyncResponse& complete);

} // namespace quiventra::RestoredServer
