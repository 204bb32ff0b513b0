/*
 * Keeps three stores in step by row number: the lower-cased fields beside the notes, a lower-cased
 * copy of notes that are not all ASCII, and a fixed-size record of marks made from the notes.
 * Inserting, replacing or removing a row touches all three, as one row number must mean the same
 * item in each. A search tries a row's fields first, then the marks, and reads notes last. It must
 * be given the items in the order they were indexed, since ASCII notes are read from the list
 * itself.
 */
#include "QuiventraKit/engine/ItemSearchIndex.h"

#include "QuiventraKit/engine/ByteScan.h"
#include "QuiventraKit/engine/ItemSearch.h"

#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>

namespace quiventra {

namespace {

// Runs work(begin, end) over the rows [0, count) in blocks; many rows on the thread pool and this
// thread together.
template <typename Work> void inBlocks(qsizetype count, const Work& work) {
    constexpr qsizetype block = 512;
    if (count <= block) {
        work(0, count);
        return;
    }
    QList<qsizetype> starts;
    for (qsizetype start = 0; start < count; start += block)
        starts.append(start);
    // With 1200 rows the starts are 0, 512 and 1024, and std::min ends the last block at 1200
    // instead of 1536. The call blocks until all are done, so the lambda may hold references to
    // locals.
    QtConcurrent::blockingMap(starts, [&](qsizetype start) { work(start, std::min(start + block, count)); });
}

// The size of the lower-cased copy kept of the item's notes: none for all-ASCII notes, most of them,
// which a search reads where the item holds them.
qsizetype notesCopySize(const VaultItem& item) {
    // A size of 0 doubles as a signal: write and holds take an empty notes row to mean that the
    // text is in the item.
    return ItemSearch::isASCII(item.notes) ? 0 : ItemSearch::loweredSize(item.notes);
}

} // namespace

ItemSearchIndex::Query::Query(const QStringList& words) {
    for (const QByteArray& utf8 : ItemSearch::utf8Words(words))
        m_words.append({utf8, ByteMarks::of(utf8)});
    // Longer words tend to match fewer rows, so testing them first lets holds give up on a row
    // sooner. Words of equal length keep the order they came in.
    std::stable_sort(m_words.begin(), m_words.end(),
                     [](const Word& a, const Word& b) { return a.utf8.size() > b.utf8.size(); });
}

// A -1 for each item says that no earlier row can be reused, so rebuilt, run on an empty index,
// computes everything from the items.
ItemSearchIndex::ItemSearchIndex(const VaultItemList& items)
    : ItemSearchIndex(ItemSearchIndex().rebuilt(items, QList<qsizetype>(items.size(), -1))) {}

void ItemSearchIndex::insert(qsizetype row, const VaultItem& item) {
    m_fields.insert(row, ItemSearch::loweredSize(ItemSearch::fieldsBesideNotes(item)));
    m_notes.insert(row, notesCopySize(item));
    // Opens a gap of one record, so the marks of later rows move along with their texts. All three
    // stores need their room before write fills the row.
    m_marks.splice(row * ByteMarks::size, 0, ByteMarks::size);
    write(row, item);
}

void ItemSearchIndex::replace(qsizetype row, const VaultItem& item) {
    // The new texts may differ in length, so both rows are resized before write. The marks have a
    // fixed size and are overwritten in place.
    m_fields.resize(row, ItemSearch::loweredSize(ItemSearch::fieldsBesideNotes(item)));
    m_notes.resize(row, notesCopySize(item));
    write(row, item);
}

void ItemSearchIndex::remove(qsizetype row) {
    m_fields.remove(row);
    m_notes.remove(row);
    m_marks.splice(row * ByteMarks::size, ByteMarks::size, 0);
}

// Fills a row that already has the right size for this item. writeLowered gets a bare pointer, so
// the row must have been sized by the same loweredSize and notesCopySize calls, or it would write
// past its end.
void ItemSearchIndex::write(qsizetype row, const VaultItem& item) {
    ItemSearch::writeLowered(ItemSearch::fieldsBesideNotes(item), m_fields.rowData(row));
    ByteMarks marks;
    if (m_notes.row(row).isEmpty()) {
        marks = ByteMarks::ofLowered(item.notes);
    } else {
        ItemSearch::writeLowered(item.notes, m_notes.rowData(row));
        marks = ByteMarks::of(m_notes.row(row));
    }
    marks.write(m_marks.data() + row * ByteMarks::size);
}

// The target row must already have the source row's lengths, which the first pass of rebuilt sees
// to.
void ItemSearchIndex::copyRow(qsizetype row, const ItemSearchIndex& from, qsizetype fromRow) {
    const QByteArrayView fields = from.m_fields.row(fromRow);
    std::copy(fields.begin(), fields.end(), m_fields.rowData(row));
    const QByteArrayView notes = from.m_notes.row(fromRow);
    std::copy(notes.begin(), notes.end(), m_notes.rowData(row));
    std::memcpy(m_marks.data() + row * ByteMarks::size, from.m_marks.data() + fromRow * ByteMarks::size,
                ByteMarks::size);
}

// previousRows gives, for each new row, the row of this index to reuse, or -1 to compute it from
// the item. For {2, -1, 0}, new row 0 copies old row 2, row 1 is computed and row 2 copies old row
// 0. A reused row is not compared with its item, so the caller must name only rows whose item is
// unchanged.
ItemSearchIndex ItemSearchIndex::rebuilt(const VaultItemList& items,
                                         const QList<qsizetype>& previousRows) const {
    const qsizetype count = items.size();
    QList<qsizetype> fieldLengths(count), notesLengths(count);
    // Taken before the blocks start, so that no worker goes through QList's non-const access,
    // which may detach.
    qsizetype* const fieldLength = fieldLengths.data();
    qsizetype* const notesLength = notesLengths.data();
    inBlocks(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype row = begin; row < end; ++row) {
            if (const qsizetype previous = previousRows[row]; previous >= 0) {
                fieldLength[row] = m_fields.row(previous).size();
                notesLength[row] = m_notes.row(previous).size();
            } else {
                fieldLength[row] = ItemSearch::loweredSize(ItemSearch::fieldsBesideNotes(items[row]));
                notesLength[row] = notesCopySize(items[row]);
            }
        }
    });
    // All lengths are known by now, so each store is laid out once. The second pass then writes
    // separate rows from several threads without a lock.
    ItemSearchIndex built;
    built.m_fields = SearchTextRows(fieldLengths);
    built.m_notes = SearchTextRows(notesLengths);
    built.m_marks = WipedBuffer(count * ByteMarks::size);
    inBlocks(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype row = begin; row < end; ++row) {
            if (const qsizetype previous = previousRows[row]; previous >= 0)
                built.copyRow(row, *this, previous);
            else
                built.write(row, items[row]);
        }
    });
    return built;
}

// Every word the short fields lack must pass the marks of the notes before any notes are read, and
// the item is looked at only then. (Empty notes have no marks, so they pass no word.)
bool ItemSearchIndex::holds(qsizetype row, const Query& query, const VaultItemList& items) const {
    const QByteArrayView fields = m_fields.row(row);
    QVarLengthArray<const QByteArray*, 8> inNotes;
    for (const Query::Word& word : query.m_words) {
        if (ByteScan::contains(fields.data(), fields.size(), word.utf8))
            continue;
        // Marks can rule a word out but not prove it present, so a word that passes still has to
        // be looked for in the text.
        if (!ByteMarks::read(m_marks.data() + row * ByteMarks::size).covers(word.marks))
            return false;
        // Points into the query, which outlives this call. Up to eight words need no heap
        // allocation.
        inNotes.append(&word.utf8);
    }
    const QByteArrayView copy = m_notes.row(row);
    if (!copy.isEmpty()) {
        return std::all_of(inNotes.cbegin(), inNotes.cend(), [&copy](const QByteArray* word) {
            return ByteScan::contains(copy.data(), copy.size(), *word);
        });
    }
    return inNotes.isEmpty() || std::all_of(inNotes.cbegin(), inNotes.cend(), [&](const QByteArray* word) {
               return ByteScan::containsLowered(items[row].notes, *word);
           });
}

// Rows come back in ascending order. A query without words matches every row, as holds then finds
// nothing missing.
QList<qsizetype> ItemSearchIndex::rowsMatching(const Query& query, const VaultItemList& items) const {
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < rowCount(); ++row) {
        if (holds(row, query, items))
            rows.append(row);
    }
    return rows;
}

} // namespace quiventra
