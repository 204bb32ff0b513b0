#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

// Sorting many values on the global thread pool with the calling thread taking part: a sample
// sort. Splitters taken from an even sample part the values into buckets, a few for each thread;
// each bucket is then filled and sorted at once with the others. Every value is compared with a
// few splitters and the values of its own bucket only, and no step waits on one thread's share.
namespace quiventra::PoolSort {

// Sorts `values` (a std::vector or a QList of values that can be made empty) by `before`; under a
// total order (no two values equal) the result is the one of std::sort. Few values are sorted on
// this thread alone.
template <typename Values, typename Before> void sort(Values& values, const Before& before) {
    using T = typename Values::value_type;
    constexpr size_t smallest = 4096;   // below this, handing out the work costs more than it saves
    constexpr size_t oversampling = 16; // sampled values a bucket: fewer give less even buckets
    const size_t count = size_t(values.size());
    const size_t buckets = 2 * size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    if (count < smallest || buckets < 2) {
        std::sort(values.begin(), values.end(), before);
        return;
    }
    std::vector<T> splitters;
    for (size_t i = 0; i < buckets * oversampling; ++i)
        splitters.push_back(values[i * count / (buckets * oversampling)]);
    std::sort(splitters.begin(), splitters.end(), before);
    for (size_t b = 1; b < buckets; ++b)
        splitters[b - 1] = splitters[b * oversampling];
    splitters.resize(buckets - 1);

    // The values in blocks, one a bucket: each value's bucket and the counts each block gives each
    // bucket, then where each block's share of each bucket goes.
    const size_t blocks = buckets;
    const auto blockStart = [&](size_t block) {
        return block * count / blocks;
    };
    std::vector<std::uint32_t> bucketOf(count);
    std::vector<size_t> places(blocks * buckets);
    std::vector<size_t> blockNumbers(blocks);
    std::iota(blockNumbers.begin(), blockNumbers.end(), size_t(0));
    QtConcurrent::blockingMap(blockNumbers, [&](size_t block) {
        for (size_t i = blockStart(block); i < blockStart(block + 1); ++i) {
            const auto found = std::upper_bound(splitters.cbegin(), splitters.cend(), values[i], before);
            bucketOf[i] = std::uint32_t(found - splitters.cbegin());
            ++places[block * buckets + bucketOf[i]];
        }
    });
    std::vector<size_t> bucketStarts(buckets + 1);
    size_t place = 0;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        bucketStarts[bucket] = place;
        for (size_t block = 0; block < blocks; ++block)
            place += std::exchange(places[block * buckets + bucket], place);
    }
    bucketStarts[buckets] = count;

    Values sorted(count);
    QtConcurrent::blockingMap(blockNumbers, [&](size_t block) {
        for (size_t i = blockStart(block); i < blockStart(block + 1); ++i)
            sorted[places[block * buckets + bucketOf[i]]++] = std::move(values[i]);
    });
    std::vector<size_t> bucketNumbers(buckets);
    std::iota(bucketNumbers.begin(), bucketNumbers.end(), size_t(0));
    QtConcurrent::blockingMap(bucketNumbers, [&](size_t bucket) {
        std::sort(sorted.begin() + bucketStarts[bucket], sorted.begin() + bucketStarts[bucket + 1], before);
    });
    values = std::move(sorted);
}

} // namespace quiventra::PoolSort
