/*
 * Lends the waiting thread's place to the global pool on construction and takes it back on
 * destruction.
 */
#include "QuiventraKit/model/PoolThreadWait.h"

#include <QThread>
#include <QThreadPool>

namespace quiventra {

PoolThreadWait::PoolThreadWait() {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool && pool->contains(QThread::currentThread())) {
        m_pool = pool;
        // With a limit of one thread, the pool may now run a second until the destructor's
        // reserveThread().
        m_pool->releaseThread();
    }
}

PoolThreadWait::~PoolThreadWait() {
    if (m_pool)
        m_pool->reserveThread();
}

} // namespace quiventra
