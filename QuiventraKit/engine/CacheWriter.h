#pragma once

#include "QuiventraKit/engine/CachedVault.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quiventra {

class VaultStorage;

// Saves the engine's snapshots through its store on a thread of its own, so that a save never holds
// up the GUI thread (the whole cache is encoded, written and flushed to disk there):
// - in order: one write at a time, each whole and atomic as the store makes it;
// - coalescing: a snapshot still waiting is replaced by a newer one, so only the newest is written;
// - clear() wins over every snapshot handed over before it: those still waiting are dropped, a write
//   under way is waited for, then the store is cleared, so nothing written before is left after it;
// - the destructor waits until the last snapshot handed over is written (a process that exits in an
//   orderly way loses no save; one that is killed keeps the previous file whole).
// A failed write is not reported: the snapshot stays in the engine's memory and the next save
// writes it again. Called from one thread (the engine's); the store is called from the writer's.
class CacheWriter {
public:
    explicit CacheWriter(std::shared_ptr<VaultStorage> storage);
    ~CacheWriter();
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;

    // Returns at once; the snapshot is a copy (its row maps are shared until the engine changes them).
    void save(CachedVault snapshot);
    // Returns when the store is cleared; throws the store's error.
    void clear();
    // Returns when every snapshot handed over so far is written.
    void flush();

private:
    void run();

    std::shared_ptr<VaultStorage> m_storage;
    std::mutex m_lock;
    std::condition_variable m_wake; // a snapshot waits, or the writer is to stop
    std::condition_variable m_idle; // a write ended
    std::optional<CachedVault> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first save
};

} // namespace quiventra
