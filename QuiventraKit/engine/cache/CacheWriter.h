#pragma once

#include "QuiventraKit/engine/cache/CachedVault.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quiventra {

class VaultStorage;

// Saves the engine's snapshots through its store on a thread of its own, so that a save never holds
// up the GUI thread (the whole cache is encoded, written and flushed to disk there):
// - in order: one write at a time, each whole and atomic as the store makes it;
// - coalescing: a snapshot offered while a write is under way is not kept (keeping it would make
//   the owner's next change copy the row maps it shares); the writer calls `wantsSnapshot` when
//   that write ends, and the owner hands over its newest snapshot then, so only the newest of all
//   that queued up is written;
// - clear() wins over every snapshot offered before it: none is written after it, a write under
//   way is waited for, then the store is cleared, so nothing written before is left after it;
// - finish() writes the newest snapshot if the writer is behind, or its last write failed, and
//   waits for it: a process that ends in an orderly way loses no save the disk takes; one that is
//   killed keeps the previous file whole.
// A failed write leaves the snapshot in the owner's memory, and its next save writes it again;
// `written` tells the owner how each write ended. Called from the owner's thread; the store is
// called from the writer's.
class CacheWriter {
public:
    // Run on the writer's thread after each write, with the snapshot written and whether the store
    // took it; it must hand over to the owner's thread what it keeps.
    using Written = std::function<void(const CachedVault& snapshot, bool stored)>;

    // `wantsSnapshot` runs on the writer's thread; it must hand over to the owner's thread.
    CacheWriter(std::shared_ptr<VaultStorage> storage, std::function<void()> wantsSnapshot,
                Written written = {});
    ~CacheWriter();
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;

    // Returns at once. The snapshot's row maps are shared, not copied; the writer copies them.
    void save(const CachedVault& snapshot);
    // Returns when the store is cleared; throws the store's error.
    void clear();
    // Writes `newest` unless everything offered is written or under way, then waits for the writer.
    void finish(const CachedVault& newest);

private:
    void run();

    std::shared_ptr<VaultStorage> m_storage;
    std::function<void()> m_wantsSnapshot;
    Written m_written;
    std::mutex m_lock;
    std::condition_variable m_wake; // a snapshot waits, or the writer is to stop
    std::condition_variable m_idle; // a write ended
    std::optional<CachedVault> m_pending;
    bool m_writing = false;
    bool m_behind = false;     // a snapshot was offered during a write and none was handed over since
    bool m_lastFailed = false; // the store refused the last write: the disk is behind the owner
    bool m_stopping = false;
    std::thread m_thread; // started with the first save
};

} // namespace quiventra
