#pragma once

#include "QuiventraKit/engine/items/ItemSearchIndex.h"
#include "QuiventraKit/engine/items/VaultItemList.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace quiventra {

// The engine's item list in list order, with an index by id and the search texts of its rows.
// Every change returns the row changes that lead from the list before to the list after it, in the
// order a list model applies them: positions of insertions and changes are those of the list after
// the whole change, positions of removals those of the list as the earlier changes of the same call
// left it. The search texts follow each change row for row; those of a whole new list are made on
// the thread pool once it is in place, and whatever reads or changes them first waits for them (so
// even a search changes the object: one thread uses it). Whatever makes them useless (the list's
// end, a list assigned over it, another whole list) stops their making and waits only for that.
class OrderedItems {
public:
    struct RowChange {
        enum class Kind { inserted, removed, changed };
        Kind kind;
        int row;
        QString id;
        bool operator==(const RowChange&) const = default;
    };
    using RowChanges = QList<RowChange>;
    // The entries by id.
    using Index = QHash<QString, VaultItemList::Entry>;

    OrderedItems() = default;
    OrderedItems(const OrderedItems& other);
    OrderedItems& operator=(const OrderedItems& other);
    // Takes over the search texts being made; `other` is left empty, ready to be assigned or
    // destroyed.
    OrderedItems(OrderedItems&& other) noexcept;
    // Both stop the search texts this object is making and wait for their build to end: no build
    // outlives its list's owner.
    OrderedItems& operator=(OrderedItems&& other) noexcept;
    ~OrderedItems();

    const VaultItemList& list() const noexcept { return m_list; }
    // The entry of an item id, or nullptr; O(1).
    const VaultItemEntry* find(const QString& id) const;

    // Puts the entry in its place, replacing the entry of the same id: a change where its place
    // stays, else a removal and an insertion. O(log n) to find the places.
    RowChanges put(VaultItemList::Entry entry);
    // Removes the item of that id; nothing when there is none.
    RowChanges remove(const QString& id);
    // Replaces the whole list with one already in list order, and its entries' index when one was
    // made beforehand (beside the sort), else makes it here. Gives the row changes when there are at
    // most `maxRowChanges` of them, nothing when the list changed more (observers reset); an empty
    // list of changes when no entry differs.
    std::optional<RowChanges> replace(VaultItemList sorted, qsizetype maxRowChanges, Index index = Index());
    // Zeroes every item's content in place (VaultItemEntry::zeroInPlace), once the search texts
    // being made from them are done.
    void zeroInPlace() const;

    // The items whose searchable text holds every word of the query (ItemSearch), in list order;
    // the whole list when the query has no words.
    VaultItemList search(const QString& query) const;

private:
    // The row of the entry, found by its order; -1 when it is not in the list.
    qsizetype rowOf(const VaultItemEntry& entry) const;
    qsizetype placeFor(const VaultItemEntry& entry) const;

    // The search texts, row for row with m_list, once those being made are done.
    ItemSearchIndex& texts() const;
    // Stops the search texts being made, which nobody will read, and waits for their build to end.
    void stopMaking();

    VaultItemList m_list;
    Index m_index;
    // The texts of a new list, on the pool. Never left moved-from: a moved-from QFuture has no state,
    // and waiting on it, or asking whether it is valid, crashes.
    mutable QFuture<std::shared_ptr<ItemSearchIndex>> m_making;
    std::stop_source m_stopMaking{std::nostopstate}; // of the build m_making waits for
    mutable ItemSearchIndex m_texts;
};

} // namespace quiventra
