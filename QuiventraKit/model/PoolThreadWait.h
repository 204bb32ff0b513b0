#pragma once

class QThreadPool;

namespace quiventra {

// While it lives, a thread of the global pool that waits (for the network, another process, or
// work it handed to the pool) counts as idle, so that the pool may start another in its place.
// Otherwise a pool of one or two threads, as a machine of one or two cores has, would hold back
// everything queued behind the wait until it ends: the kit's own work, and Qt's, whose raster engine
// paints large images on the pool and waits for it. On any other thread it does nothing.
class PoolThreadWait {
public:
    PoolThreadWait();
    ~PoolThreadWait();
    PoolThreadWait(const PoolThreadWait&) = delete;
    PoolThreadWait& operator=(const PoolThreadWait&) = delete;

private:
    QThreadPool* m_pool = nullptr; // the global pool, when the calling thread is one of its own
};

} // namespace quiventra
