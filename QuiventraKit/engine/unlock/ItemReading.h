#pragma once

#include "QuiventraKit/engine/items/OrderedItems.h"
#include "QuiventraKit/engine/items/VaultItemList.h"
#include "QuiventraKit/engine/unlock/SealedItems.h"

#include <functional>

// The item rows of a snapshot read on the thread pool, a block of rows to a worker, and put in list
// order. What a row gives is the caller's to say; the calling thread waits, and touches no large
// fresh memory of its own, which costs most on the path an unlock waits on.
namespace quiventra::ItemReading {

// What one row gave, on the worker that read it.
struct Read {
    VaultItemList::Entry entry; // nothing when the row is skipped or unreadable
    bool unreadable = false;
};
using ReadRow = std::function<Read(const SealedItems::Item&)>;

struct Items {
    VaultItemList list;        // in list order; ids are unique, so the order is total
    OrderedItems::Index index; // made on the pool while the list was sorted
    qint64 unreadable = 0;
};

// Reads every row of `sealed`, whose blocks are let go as they are read.
Items readAll(SealedItems& sealed, const ReadRow& read);

} // namespace quiventra::ItemReading
