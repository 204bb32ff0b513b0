#include "QuiventraKit/engine/PoolSort.h"

#include <gtest/gtest.h>

#include <algorithm>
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
