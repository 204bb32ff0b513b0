#include "QuiventraKit/engine/items/ItemSearchIndex.h"

#include "QuiventraKit/engine/PoolWork.h"
#include "QuiventraKit/engine/items/ByteScan.h"
#include "QuiventraKit/engine/items/ItemSearch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <vector>

namespace quiventra {

namespace {

std::atomic<qsizetype> builtRows = 0;

} // namespace

ItemSearchIndex::Query::Query(const QStringList& words) {
    for (const QByteArray& utf8 : ItemSearch::utf8Words(words))
        m_words.append({utf8, ByteMarks::of(utf8)});
    std::stable_sort(m_words.begin(), m_words.end(),
                     [](const Word& a, const Word& b) { return a.utf8.size() > b.utf8.size(); });
}

// All-ASCII notes, most of them, keep no copy: a search reads them where the item holds them.
ItemSearchIndex::Row::Row(const VaultItem& item) {
    const QStringList fields = ItemSearch::fieldsBesideNotes(item);
    m_fields = WipedBuffer(ItemSearch::loweredSize(fields));
    ItemSearch::writeLowered(fields, m_fields.data());
    if (ItemSearch::isASCII(item.notes)) {
        m_marks = ByteMarks::ofLowered(item.notes);
    } else {
        m_notes = WipedBuffer(ItemSearch::loweredSize(item.notes));
        ItemSearch::writeLowered(item.notes, m_notes.data());
        m_marks = ByteMarks::of(QByteArrayView(m_notes.data(), m_notes.size()));
    }
}

ItemSearchIndex::ItemSearchIndex(const QList<Row*>& rows) {
    // The rows lie where their workers made them: even their sizes are read on the pool.
    const qsizetype count = rows.size();
    QList<qsizetype> fieldLengths(count), notesLengths(count);
    qsizetype* const fieldLength = fieldLengths.data();
    qsizetype* const notesLength = notesLengths.data();
    PoolWork::inBlocks(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype row = begin; row < end; ++row) {
            fieldLength[row] = rows[row]->m_fields.size();
            notesLength[row] = rows[row]->m_notes.size();
        }
    });
    m_fields = SearchTextRows(fieldLengths);
    m_notes = SearchTextRows(notesLengths);
    m_marks = WipedBuffer(count * ByteMarks::size);
    PoolWork::inBlocks(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype row = begin; row < end; ++row) {
            write(row, *rows[row]);
            *rows[row] = Row();
        }
    });
}

ItemSearchIndex::ItemSearchIndex(const VaultItemList& items, const std::stop_token& stop) {
    std::vector<Row> rows(static_cast<size_t>(items.size()));
    PoolWork::inBlocks(items.size(), [&](qsizetype begin, qsizetype end) {
        qsizetype row = begin;
        for (; row < end && !stop.stop_requested(); ++row)
            rows[static_cast<size_t>(row)] = Row(items[row]);
        builtRows.fetch_add(row - begin, std::memory_order_relaxed);
    });
    if (stop.stop_requested())
        return;
    QList<Row*> texts;
    texts.reserve(items.size());
    for (Row& row : rows)
        texts.append(&row);
    *this = ItemSearchIndex(texts);
}

qsizetype ItemSearchIndex::rowsBuilt() noexcept {
    return builtRows.load(std::memory_order_relaxed);
}

void ItemSearchIndex::insert(qsizetype row, const VaultItem& item) {
    const Row texts(item);
    m_fields.insert(row, texts.m_fields.size());
    m_notes.insert(row, texts.m_notes.size());
    m_marks.splice(row * ByteMarks::size, 0, ByteMarks::size);
    write(row, texts);
}

void ItemSearchIndex::replace(qsizetype row, const VaultItem& item) {
    const Row texts(item);
    m_fields.resize(row, texts.m_fields.size());
    m_notes.resize(row, texts.m_notes.size());
    write(row, texts);
}

void ItemSearchIndex::remove(qsizetype row) {
    m_fields.remove(row);
    m_notes.remove(row);
    m_marks.splice(row * ByteMarks::size, ByteMarks::size, 0);
}

void ItemSearchIndex::write(qsizetype row, const Row& texts) {
    std::copy_n(texts.m_fields.data(), texts.m_fields.size(), m_fields.rowData(row));
    std::copy_n(texts.m_notes.data(), texts.m_notes.size(), m_notes.rowData(row));
    texts.m_marks.write(m_marks.data() + row * ByteMarks::size);
}

// Every word the short fields lack must pass the marks of the notes before any notes are read, and
// the item is looked at only then. (Empty notes have no marks, so they pass no word.)
bool ItemSearchIndex::holds(qsizetype row, const Query& query, const VaultItemList& items) const {
    const QByteArrayView fields = m_fields.row(row);
    QVarLengthArray<const QByteArray*, 8> inNotes;
    for (const Query::Word& word : query.m_words) {
        if (ByteScan::contains(fields.data(), fields.size(), word.utf8))
            continue;
        if (!ByteMarks::read(m_marks.data() + row * ByteMarks::size).covers(word.marks))
            return false;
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

// A list of tens of thousands of items is read in blocks at once on the pool: their notes fit no
// cache, and one thread alone waits on memory. A smaller one is read here, where waking the pool
// would cost more than it saves. The blocks' rows join in row order.
QList<qsizetype> ItemSearchIndex::rowsMatching(const Query& query, const VaultItemList& items) const {
    constexpr qsizetype readHereUpTo = 16384;
    const qsizetype count = rowCount();
    const qsizetype blockRows = count > readHereUpTo ? 4096 : std::max<qsizetype>(count, 1);
    std::vector<QList<qsizetype>> found(
        static_cast<size_t>(std::max<qsizetype>(1, (count + blockRows - 1) / blockRows)));
    PoolWork::inBlocks(
        count,
        [&](qsizetype begin, qsizetype end) {
            QList<qsizetype>& rows = found[static_cast<size_t>(begin / blockRows)];
            for (qsizetype row = begin; row < end; ++row) {
                if (holds(row, query, items))
                    rows.append(row);
            }
        },
        blockRows);
    QList<qsizetype> rows = std::move(found.front());
    for (size_t block = 1; block < found.size(); ++block)
        rows.append(found[block]);
    return rows;
}

} // namespace quiventra
