/*
 * Keeps row boundaries and bytes in step: each edit adjusts m_starts, then splices the matching
 * range of the buffer. Starts begin at 0 and never descend, so neighbouring ones give a row's
 * length. Pointers handed out hold only until the next edit.
 */
#include "QuiventraKit/engine/items/SearchTextRows.h"

#include <numeric>

namespace quiventra {

SearchTextRows::SearchTextRows(const QList<qsizetype>& lengths) {
    m_starts.resize(lengths.size() + 1);
    std::partial_sum(lengths.cbegin(), lengths.cend(), m_starts.begin() + 1);
    m_bytes = WipedBuffer(m_starts.last());
}

void SearchTextRows::shiftStarts(qsizetype fromRow, qsizetype by) {
    for (auto start = m_starts.begin() + fromRow; start != m_starts.end(); ++start)
        *start += by;
}

char* SearchTextRows::insert(qsizetype row, qsizetype length) {
    const qsizetype at = m_starts[row];
    // The new row first gets zero length: starts 0, 3, 8 with 2 bytes inserted at row 1 become 0,
    // 3, 3, 8, then 0, 3, 5, 10.
    m_starts.insert(row, at);
    shiftStarts(row + 1, length);
    return m_bytes.splice(at, 0, length);
}

char* SearchTextRows::resize(qsizetype row, qsizetype length) {
    const qsizetype at = m_starts[row];
    const qsizetype old = m_starts[row + 1] - at;
    shiftStarts(row + 1, length - old);
    return m_bytes.splice(at, old, length);
}

void SearchTextRows::remove(qsizetype row) {
    const qsizetype at = m_starts[row];
    const qsizetype length = m_starts[row + 1] - at;
    m_starts.removeAt(row);
    shiftStarts(row, -length);
    m_bytes.splice(at, length, 0);
}

} // namespace quiventra
