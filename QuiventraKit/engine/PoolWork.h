#pragma once

#include "QuiventraKit/model/PoolThreadWait.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

// Work over many rows on the global thread pool; the calling thread returns when every row is done.
namespace quiventra::PoolWork {

// Runs work(element) for every element of `sequence` on the global thread pool and returns once all
// are done. Called on a thread of the pool itself (a decryption inside an unlock's task, an index
// built on the pool), that thread counts as idle while it waits (PoolThreadWait): otherwise a pool
// of one or two threads, each waiting for work queued behind it, would wait for ever.
template <typename Sequence, typename Work> void forEach(Sequence& sequence, const Work& work) {
    const PoolThreadWait waiting;
    QtConcurrent::blockingMap(sequence, work);
}

// Runs work(begin, end) over the rows [0, count) in blocks of `block` rows; a count of one block or
// less runs on this thread alone.
template <typename Work> void inBlocks(qsizetype count, const Work& work, qsizetype block = 512) {
    if (count <= block) {
        work(0, count);
        return;
    }
    QList<qsizetype> starts;
    for (qsizetype start = 0; start < count; start += block)
        starts.append(start);
    forEach(starts, [&](qsizetype start) { work(start, std::min(start + block, count)); });
}

} // namespace quiventra::PoolWork
