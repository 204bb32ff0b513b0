#pragma once

#include "QuiventraKit/engine/items/ByteMarks.h"
#include "QuiventraKit/engine/items/SearchTextRows.h"
#include "QuiventraKit/engine/items/VaultItemList.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <stop_token>

namespace quiventra {

// The search texts of the engine's item list, row for row in list order: the searched fields but
// the notes, lower-cased and joined with line feeds, end to end in one buffer, and the marks of each
// row's notes (ByteMarks). A search reads the short fields of every row in one pass and a row's
// notes only for a word its fields lack and its marks allow, which keeps it to a few bytes a row.
// Notes are read where the item holds them, lower-cased as they are read, unless they are not all
// ASCII: those are kept lower-cased in a third buffer. Every byte is zeroed when it is released.
class ItemSearchIndex {
public:
    // The words of a query (ItemSearch::words), prepared for a search.
    class Query {
    public:
        explicit Query(const QStringList& words);

    private:
        friend class ItemSearchIndex;
        struct Word {
            QByteArray utf8;
            ByteMarks marks;
        };
        QList<Word> m_words; // the longest first: most often the one a row lacks
    };

    ItemSearchIndex() = default;
    // The texts of every item of the list, made on the thread pool when there are many. Once `stop`
    // is requested the rest is not made and the index is left empty: nobody will read it.
    explicit ItemSearchIndex(const VaultItemList& items, const std::stop_token& stop = {});

    // How many rows the builds from whole lists have made in this process; for tests, which see by
    // it that a build they stopped made fewer rows than its list has.
    static qsizetype rowsBuilt() noexcept;

    qsizetype rowCount() const noexcept { return m_fields.rowCount(); }

    void insert(qsizetype row, const VaultItem& item);
    void replace(qsizetype row, const VaultItem& item);
    void remove(qsizetype row);

    // The rows whose texts hold every word of the query, in row order. `items` is the list this
    // index follows, whose notes it reads.
    QList<qsizetype> rowsMatching(const Query& query, const VaultItemList& items) const;

private:
    // The texts of one item, made apart from the index, to be copied into its row once the sizes
    // of all rows are known.
    class Row {
    public:
        Row() = default;
        explicit Row(const VaultItem& item);

    private:
        friend class ItemSearchIndex;
        WipedBuffer m_fields; // the searched fields but the notes, lower-cased
        WipedBuffer m_notes;  // the notes lower-cased where they are not all ASCII, else nothing
        ByteMarks m_marks;    // of the notes
    };

    // Row r holds the texts rows[r], which are taken: each goes once copied, on the thread that
    // copied it. Many rows are copied on the thread pool.
    explicit ItemSearchIndex(const QList<Row*>& rows);
    bool holds(qsizetype row, const Query& query, const VaultItemList& items) const;
    // Copies the texts into the row, which has their sizes.
    void write(qsizetype row, const Row& texts);

    SearchTextRows m_fields; // the searched fields but the notes
    SearchTextRows m_notes;  // the notes lower-cased where they are not all ASCII, else nothing
    WipedBuffer m_marks;     // ByteMarks::size bytes a row, the marks of its notes
};

} // namespace quiventra
