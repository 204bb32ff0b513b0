#pragma once

#include "QuiventraKit/engine/PoolWork.h"

#include <QThreadPool>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

// Sorting many values on the global thread pool: a sample sort. Splitters taken from an even
// sample split the values into buckets, a few for each thread. Two steps, each on every thread at
// once: the values of each block are shared out among the buckets; then each bucket gathers its
// shares and is sorted. Every value is compared with a few splitters and the values of its own
// bucket only, and no step waits on one thread's share of the whole.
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

    // Block by block, the block's share of each bucket.
    const size_t blocks = buckets;
    std::vector<std::vector<std::vector<T>>> shares(blocks, std::vector<std::vector<T>>(buckets));
    std::vector<size_t> numbers(blocks);
    std::iota(numbers.begin(), numbers.end(), size_t(0));
    const auto first = values.begin();
    PoolWork::forEach(numbers, [&](size_t block) {
        for (auto value = first + block * count / blocks; value != first + (block + 1) * count / blocks;
             ++value) {
            const auto found = std::upper_bound(splitters.cbegin(), splitters.cend(), *value, before);
            shares[block][size_t(found - splitters.cbegin())].push_back(std::move(*value));
        }
    });
    std::vector<size_t> bucketStarts(buckets + 1);
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        bucketStarts[bucket + 1] = bucketStarts[bucket];
        for (size_t block = 0; block < blocks; ++block)
            bucketStarts[bucket + 1] += shares[block][bucket].size();
    }
    PoolWork::forEach(numbers, [&](size_t bucket) {
        auto at = first + bucketStarts[bucket];
        for (size_t block = 0; block < blocks; ++block)
            at = std::move(shares[block][bucket].begin(), shares[block][bucket].end(), at);
        std::sort(first + bucketStarts[bucket], at, before);
    });
}

} // namespace quiventra::PoolSort
