#pragma once

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

// Work over many rows on the global thread pool; the calling thread returns when every row is done.
namespace quiventra::PoolWork {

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
    QtConcurrent::blockingMap(starts, [&](qsizetype start) { work(start, std::min(start + block, count)); });
}

} // namespace quiventra::PoolWork
