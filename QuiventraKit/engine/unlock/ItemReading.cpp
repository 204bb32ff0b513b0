#include "QuiventraKit/engine/unlock/ItemReading.h"

#include "QuiventraKit/engine/PoolSort.h"
#include "QuiventraKit/engine/PoolWork.h"

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <utility>
#include <vector>

namespace quiventra::ItemReading {

Items readAll(SealedItems& sealed, const ReadRow& read) {
    std::vector<SealedItems::Block>& blocks = sealed.blocks();
    std::vector<std::vector<Read>> reads(blocks.size()); // each block's, where its worker put them
    // Row by row, the entry and the read it came with, to be put in order; nothing where a row gave none.
    using Placed = std::pair<const VaultItemEntry*, Read*>;
    std::vector<Placed> placed(sealed.rowCount());
    std::atomic<qint64> unreadable = 0;
    PoolWork::forEach(blocks, [&](SealedItems::Block& block) {
        const size_t number = size_t(&block - blocks.data());
        std::vector<Read>& out = reads[number];
        out.reserve(block.items.size());
        for (const SealedItems::Item& item : block.items)
            out.push_back(read(item));
        block = {}; // its bodies go on this worker, all at once
        qint64 unreadableHere = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            unreadableHere += out[i].unreadable;
            if (out[i].entry)
                placed[number * SealedItems::blockRows + i] = {out[i].entry.get(), &out[i]};
        }
        unreadable += unreadableHere;
    });
    std::erase_if(placed, [](const Placed& place) { return !place.first; });
    // The index by id needs no order: one worker makes it from the reads while the others sort.
    QFuture<OrderedItems::Index> indexing = QtConcurrent::run([&reads, count = placed.size()] {
        OrderedItems::Index index;
        index.reserve(qsizetype(count));
        for (const std::vector<Read>& blockReads : reads) {
            for (const Read& read : blockReads) {
                if (read.entry)
                    index.insert(read.entry->item.id, read.entry);
            }
        }
        return index;
    });
    PoolSort::sort(placed, [](const Placed& a, const Placed& b) { return a.first->sortsBefore(*b.first); });
    OrderedItems::Index index = indexing.result();

    const qsizetype count = qsizetype(placed.size());
    VaultItemList::Entries entries(count);
    VaultItemList::Entry* const entryAt = entries.data();
    PoolWork::inBlocks(count, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            entryAt[i] = std::move(placed[size_t(i)].second->entry);
    });
    return {VaultItemList(std::move(entries)), std::move(index), unreadable};
}

} // namespace quiventra::ItemReading
