#include "QuiventraKit/engine/PoolSort.h"
#include "QuiventraKit/engine/PoolWork.h"

#include <QDeadlineTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

using namespace quiventra;

namespace {

struct Value {
    int key;
    int id;
    bool operator==(const Value&) const = default;
};

bool byKeyThenID(const Value& a, const Value& b) {
    return a.key != b.key ? a.key < b.key : a.id < b.id;
}

bool byKey(const Value& a, const Value& b) {
    return a.key < b.key;
}

struct Shape {
    const char* what;
    int (*key)(int index, int count, std::mt19937& random);
};

const Shape shapes[] = {
    {"random",
     [](int, int, std::mt19937& random) {
         return int(random() % 1000);
     }},
    {"in order",
     [](int index, int, std::mt19937&) {
         return index / 3;
     }},
    {"reversed",
     [](int index, int count, std::mt19937&) {
         return (count - index) / 3;
     }},
    {"all alike",
     [](int, int, std::mt19937&) {
         return 7;
     }},
    {"two values",
     [](int index, int, std::mt19937&) {
         return index % 2;
     }},
};

} // namespace

// Sizes on both sides of the one below which one thread sorts; shapes that make the sample's
// buckets uneven, or empty, or all one. Under a total order the result is std::sort's; under one
// with ties it is in order and holds the same values.
TEST(PoolSort, GivesStdSortsOrderForEveryShapeAndSize) {
    std::mt19937 random(3);
    for (const int count : {0, 1, 100, 4095, 4096, 4097, 50000}) {
        for (const Shape& shape : shapes) {
            std::vector<Value> values;
            for (int i = 0; i < count; ++i)
                values.push_back({shape.key(i, count, random), int(random())});
            std::vector<Value> expected = values;
            std::sort(expected.begin(), expected.end(), byKeyThenID);

            std::vector<Value> total = values;
            PoolSort::sort(total, byKeyThenID);
            EXPECT_EQ(total, expected) << shape.what << ", " << count;

            std::vector<Value> tied = values;
            PoolSort::sort(tied, byKey);
            EXPECT_TRUE(std::is_sorted(tied.begin(), tied.end(), byKey)) << shape.what << ", " << count;
            std::sort(tied.begin(), tied.end(), byKeyThenID);
            EXPECT_EQ(tied, expected) << shape.what << ", " << count;
        }
    }
}

// Work handed to the pool from a task on the pool: the waiting task's thread counts as idle, so the
// work runs even where the pool has a single thread (a machine of one core) and that thread is the
// one waiting, as an unlock's decryption and a search index's build wait on the pool.
TEST(PoolWork, WorkHandedToThePoolFromAPoolThreadRunsOnAPoolOfOne) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    std::vector<Value> values(20000);
    for (int i = 0; i < int(values.size()); ++i)
        values[size_t(i)] = {(i * 7919) % 1000, i};
    std::atomic<qsizetype> rows = 0;
    QFuture<void> done = QtConcurrent::run([&] {
        PoolWork::inBlocks(5000, [&](qsizetype begin, qsizetype end) { rows += end - begin; });
        PoolSort::sort(values, byKeyThenID);
    });
    QDeadlineTimer deadline(20000);
    while (!done.isFinished() && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(done.isFinished()) << "the pool waited on itself";
    pool.setMaxThreadCount(threads); // lets a stuck task end, so that the test can
    done.waitForFinished();
    EXPECT_EQ(rows, 5000);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), byKeyThenID));
}
