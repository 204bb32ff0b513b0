#include "QuiventraKit/engine/sync/RowIdOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quiventra::RowIdOrder {

namespace {

constexpr qsizetype headUnits = 12; // of an id, in three words of four units

struct Keyed {
    std::array<std::uint64_t, 3> head; // the first units, the first highest; missing ones are zero
    qsizetype place;
};

std::array<std::uint64_t, 3> headOf(const QString& id) {
    std::array<std::uint64_t, 3> head{};
    for (qsizetype i = 0; i < headUnits; ++i)
        head[size_t(i / 4)] = head[size_t(i / 4)] << 16 | (i < id.size() ? id[i].unicode() : 0u);
    return head;
}

// A stable least-significant-digit sort by the heads, a byte at a time; a byte that all heads
// share takes no pass.
void sortByHead(std::vector<Keyed>& keyed) {
    std::vector<Keyed> other(keyed.size());
    for (size_t word = keyed.front().head.size(); word-- > 0;) {
        std::uint64_t differing = 0;
        for (const Keyed& k : keyed)
            differing |= k.head[word] ^ keyed.front().head[word];
        for (int shift = 0; shift < 64; shift += 8) {
            if (((differing >> shift) & 0xFF) == 0)
                continue;
            std::array<size_t, 257> starts{};
            for (const Keyed& k : keyed)
                ++starts[((k.head[word] >> shift) & 0xFF) + 1];
            for (size_t digit = 1; digit < starts.size(); ++digit)
                starts[digit] += starts[digit - 1];
            for (const Keyed& k : keyed)
                other[starts[(k.head[word] >> shift) & 0xFF]++] = k;
            keyed.swap(other);
        }
    }
}

} // namespace

std::vector<qsizetype> of(const QList<Row>& rows) {
    std::vector<Keyed> keyed(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keyed[size_t(i)] = {headOf(rows[i].id), i};
    if (!keyed.empty())
        sortByHead(keyed);
    // Ids sharing a head: in order of their whole ids, those of one id still in the order they came.
    for (auto run = keyed.begin(); run != keyed.end();) {
        const auto end =
            std::find_if(run, keyed.end(), [&head = run->head](const Keyed& k) { return k.head != head; });
        if (end - run > 1)
            std::stable_sort(run, end, [&rows](const Keyed& a, const Keyed& b) {
                return rows[a.place].id < rows[b.place].id;
            });
        run = end;
    }
    std::vector<qsizetype> order(keyed.size());
    std::transform(keyed.cbegin(), keyed.cend(), order.begin(), [](const Keyed& k) { return k.place; });
    return order;
}

} // namespace quiventra::RowIdOrder
