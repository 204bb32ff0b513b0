#pragma once

#include "QuiventraKit/engine/items/WipedBuffer.h"

#include <QByteArrayView>
#include <QList>

namespace quiventra {

// One text per row of a list, end to end in one WipedBuffer in row order, with the start of each.
class SearchTextRows {
public:
    SearchTextRows() = default;
    // Rows of these lengths, zero-filled, to be written in place.
    explicit SearchTextRows(const QList<qsizetype>& lengths);

    qsizetype rowCount() const noexcept { return m_starts.size() - 1; }
    QByteArrayView row(qsizetype row) const {
        return {m_bytes.data() + m_starts[row], m_starts[row + 1] - m_starts[row]};
    }
    char* rowData(qsizetype row) { return m_bytes.data() + m_starts.at(row); }

    // Room for a new row of `length` bytes before `row`, or for the row's new text, to be written
    // at the returned place.
    char* insert(qsizetype row, qsizetype length);
    char* resize(qsizetype row, qsizetype length);
    void remove(qsizetype row);

private:
    void shiftStarts(qsizetype fromRow, qsizetype by);

    WipedBuffer m_bytes;
    QList<qsizetype> m_starts{0}; // rowCount() + 1 of them, the last one the end
};

} // namespace quiventra
