#include "QuiventraKit/engine/cache/CacheWriter.h"

#include "QuiventraKit/engine/cache/VaultStorage.h"

namespace quiventra {

CacheWriter::CacheWriter(std::shared_ptr<VaultStorage> storage, std::function<void()> wantsSnapshot,
                         Written written)
    : m_storage(std::move(storage)), m_wantsSnapshot(std::move(wantsSnapshot)),
      m_written(std::move(written)) {}

CacheWriter::~CacheWriter() {
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join(); // the writer ends only once nothing waits
}

void CacheWriter::save(const CachedVault& snapshot) {
    {
        const std::lock_guard lock(m_lock);
        if (m_writing) {
            m_behind = true;
            return;
        }
        m_pending = snapshot;
        m_behind = false;
        if (!m_thread.joinable())
            m_thread = std::thread(&CacheWriter::run, this);
    }
    m_wake.notify_one();
}

void CacheWriter::clear() {
    std::unique_lock lock(m_lock);
    m_pending.reset();
    m_behind = false;
    m_idle.wait(lock, [this] { return !m_writing; });
    m_lastFailed = false; // nothing is owed to the disk once it is cleared
    // Still under the lock: no write can begin before the files are gone.
    m_storage->clear();
}

void CacheWriter::finish(const CachedVault& newest) {
    std::unique_lock lock(m_lock);
    if (m_behind || m_pending || m_lastFailed) {
        m_pending = newest;
        m_behind = false;
        if (!m_thread.joinable())
            m_thread = std::thread(&CacheWriter::run, this);
        m_wake.notify_one();
    }
    m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
}

void CacheWriter::run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        std::optional<CachedVault> snapshot = std::exchange(m_pending, std::nullopt);
        m_writing = true;
        lock.unlock();
        // The row maps are shared with the owner's cache: copying them here, at once, spares the
        // owner's thread that copy when it next changes a row (it then owns its maps alone again).
        snapshot->items.detach();
        snapshot->folders.detach();
        snapshot->vaults.detach();
        bool stored = true;
        try {
            m_storage->save(*snapshot);
        } catch (const std::exception&) {
            stored = false; // left to the next save, which writes the whole snapshot again
        }
        lock.lock();
        m_lastFailed = !stored; // before the owner hears of it: a finish() it then makes sees it
        lock.unlock();
        if (m_written)
            m_written(*snapshot, stored);
        snapshot.reset();
        lock.lock();
        m_writing = false;
        m_idle.notify_all();
        if (m_behind && !m_stopping) { // stays behind until the owner hands over (or finishes)
            lock.unlock();
            m_wantsSnapshot();
            lock.lock();
        }
    }
}

} // namespace quiventra
