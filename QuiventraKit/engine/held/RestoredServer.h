#pragma once

#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/held/HeldWrite.h"
#include "QuiventraKit/engine/sync/SyncMerge.h"

#include <QList>

// A server restored from a backup, or replaced, lost what was written to it after that backup; the
// device keeps those rows (the merge of a complete download keeps every cached row newer than the
// server's) and sends them back.
namespace quiventra::RestoredServer {

// The cached rows, vaults first, then folders, then items, that the server's complete download
// lacks or holds only at a lower revision, each to be sent back over the server's revision of it.
// Left out: a row the server deleted (a deletion there is final), a row without data (or, for a
// vault, without its key), and an item the server holds in a version its own modification time
// says is the later one.
QList<HeldWrite> lostRows(const CachedVault& cache, const SyncResponse& complete,
                          const SyncMerge::KeyLookup& keyFor);

} // namespace quiventra::RestoredServer
