#include "QuiventraKit/engine/BackgroundWorkScope.h"

#include "QuiventraKit/engine/cache/HeadReadAhead.h"

#include <QThreadPool>

namespace quiventra {

BackgroundWorkScope::~BackgroundWorkScope() {
    HeadReadAhead::discard();
    // Waits for the queue and the running tasks, then joins every thread of the pool.
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->waitForDone();
}

} // namespace quiventra
