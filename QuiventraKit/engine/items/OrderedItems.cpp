/*
 * Keeps a sorted entry list, a lookup by id and the search texts in step through single changes
 * and whole-list replacements. A single change finds its row by binary search, edits the list,
 * then makes the same edit to the texts and updates the id lookup. Replacing the list merges old
 * and new in one walk, then starts a pool build of new texts. That build is held as a future with
 * its stop source, and texts() is the gate through which its result is collected, so code here
 * reaches the texts through it unless it is discarding or moving them.
 */
#include "QuiventraKit/engine/items/OrderedItems.h"

#include "QuiventraKit/engine/items/ItemSearch.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace quiventra {

namespace {

bool entrySortsBefore(const VaultItemList::Entry& a, const VaultItemList::Entry& b) {
    return a->sortsBefore(*b);
}

} // namespace

// Going through texts() waits for the other object's build, so the copy gets finished texts and
// starts with no build of its own.
OrderedItems::OrderedItems(const OrderedItems& other)
    : m_list(other.m_list), m_index(other.m_index), m_texts(other.texts()) {}

OrderedItems& OrderedItems::operator=(const OrderedItems& other) {
    if (this != &other)
        *this = OrderedItems(other);
    return *this;
}

OrderedItems::OrderedItems(OrderedItems&& other) noexcept
    : m_list(std::move(other.m_list)), m_index(std::move(other.m_index)),
      m_making(std::exchange(other.m_making, {})), m_stopMaking(std::move(other.m_stopMaking)),
      m_texts(std::move(other.m_texts)) {}

OrderedItems& OrderedItems::operator=(OrderedItems&& other) noexcept {
    if (this != &other) {
        // This has to come before the members are overwritten: the old future and stop source are
        // the only means of stopping and awaiting the running build.
        stopMaking();
        m_list = std::move(other.m_list);
        m_index = std::move(other.m_index);
        m_making = std::exchange(other.m_making, {});
        m_stopMaking = std::move(other.m_stopMaking);
        m_texts = std::move(other.m_texts);
    }
    return *this;
}

OrderedItems::~OrderedItems() {
    stopMaking();
}

void OrderedItems::stopMaking() {
    // The request comes before the wait, so that the wait need not last for the whole build.
    m_stopMaking.request_stop();
    m_making.waitForFinished();
    // With the future emptied, texts() cannot pick up the index of a build that was stopped.
    m_making = {};
}

ItemSearchIndex& OrderedItems::texts() const {
    if (m_making.isValid()) {
        // The result is moved out once and the future emptied, so later calls return m_texts
        // without waiting.
        m_texts = std::move(*m_making.result());
        m_making = {};
    }
    return m_texts;
}

void OrderedItems::zeroInPlace() const {
    texts();
    for (const VaultItemList::Entry& entry : m_list.entries())
        entry->zeroInPlace();
}

const VaultItemEntry* OrderedItems::find(const QString& id) const {
    const auto found = m_index.constFind(id);
    return found == m_index.cend() ? nullptr : found->get();
}

qsizetype OrderedItems::placeFor(const VaultItemEntry& entry) const {
    const VaultItemList::Entries& entries = m_list.entries();
    // The list must be sorted, since this is a binary search for the first entry that does not
    // sort before the given one; past the last entry it gives the list's size.
    const auto place =
        std::partition_point(entries.cbegin(), entries.cend(),
                             [&entry](const VaultItemList::Entry& e) { return e->sortsBefore(entry); });
    return place - entries.cbegin();
}

qsizetype OrderedItems::rowOf(const VaultItemEntry& entry) const {
    const qsizetype row = placeFor(entry);
    // The pointer is compared, not the content: a different entry object at that place gives -1,
    // even one with the same id.
    return row < m_list.size() && m_list.entryAt(row).get() == &entry ? row : -1;
}

OrderedItems::RowChanges OrderedItems::put(VaultItemList::Entry entry) {
    RowChanges changes;
    const QString id = entry->item.id;
    if (const VaultItemEntry* old = find(id)) {
        const qsizetype from = rowOf(*old);
        m_list.removeAt(from);
        // The new place is sought after the removal, so the old entry does not count. In A, B, D,
        // renaming B to C gives from = to = 1, a change; renaming it to E gives 1 and 2, a removal
        // and an insertion.
        const qsizetype to = placeFor(*entry);
        m_list.insert(to, entry);
        if (from == to) {
            texts().replace(to, entry->item);
            changes.append({RowChange::Kind::changed, int(to), id});
        } else {
            texts().remove(from);
            texts().insert(to, entry->item);
            changes.append({RowChange::Kind::removed, int(from), id});
            changes.append({RowChange::Kind::inserted, int(to), id});
        }
    } else {
        const qsizetype to = placeFor(*entry);
        m_list.insert(to, entry);
        texts().insert(to, entry->item);
        changes.append({RowChange::Kind::inserted, int(to), id});
    }
    m_index.insert(id, std::move(entry));
    return changes;
}

OrderedItems::RowChanges OrderedItems::remove(const QString& id) {
    const VaultItemEntry* old = find(id);
    if (!old)
        return {};
    const qsizetype row = rowOf(*old);
    m_list.removeAt(row);
    texts().remove(row);
    m_index.remove(id);
    return {{RowChange::Kind::removed, int(row), id}};
}

std::optional<OrderedItems::RowChanges> OrderedItems::replace(VaultItemList sorted, qsizetype maxRowChanges,
                                                              Index index) {
    // One walk over both lists in list order; `j` is also the row in the list being transformed,
    // whose first `j` entries are already those of the new list. Unchanged items keep their entry.
    // The new entries are taken, not shared, so that keeping an old one copies no list.
    RowChanges changes;
    const VaultItemList::Entries& before = m_list.entries();
    VaultItemList::Entries after = std::exchange(sorted, VaultItemList()).entries();
    qsizetype i = 0, j = 0;
    bool tooMany = false;
    const auto note = [&](RowChange::Kind kind, qsizetype row, const VaultItemList::Entry& entry) {
        // Past the limit changes are no longer recorded, but the walk goes on, because the
        // remaining unchanged entries must still be carried over.
        if (changes.size() >= maxRowChanges)
            tooMany = true;
        else
            changes.append({kind, int(row), entry->item.id});
    };
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && entrySortsBefore(before[i], after[j]))) {
            // Going from A, B, C to A, C, D, B is removed at row 1 and D inserted at row 2. An
            // item whose place in the order moved shows up as one removal and one insertion.
            note(RowChange::Kind::removed, j, before[i]);
            ++i;
        } else if (i == before.size() || entrySortsBefore(after[j], before[i])) {
            note(RowChange::Kind::inserted, j, after[j]);
            ++j;
        } else {
            if (before[i]->sameAs(*after[j])) {
                // The old entry object is kept, and an index made beforehand must be pointed at it
                // too, or find() would return an object that rowOf() does not find in the list.
                after[j] = before[i];
                if (!index.isEmpty())
                    index[before[i]->item.id] = before[i];
            } else {
                note(RowChange::Kind::changed, j, after[j]);
            }
            ++i;
            ++j;
        }
    }
    // Both conditions are needed: with maxRowChanges 0 the changes stay empty even when the lists
    // differ.
    if (changes.isEmpty() && !tooMany)
        return changes; // the same items: the old list stays
    if (index.isEmpty()) {
        index.reserve(after.size());
        for (const VaultItemList::Entry& entry : after)
            index.insert(entry->item.id, entry);
    }
    m_index = std::move(index);
    m_list = VaultItemList(std::move(after));
    // Those being made for the list before are of no use; their build ends here all the same, as it
    // reads entries this list shares.
    stopMaking();
    // The old texts belong to the old rows. For an empty new list no build starts, and this empty
    // index is already the right one.
    m_texts = ItemSearchIndex();
    if (!m_list.isEmpty()) {
        // A stop source that has been asked to stop stays so, hence each build gets a fresh one.
        m_stopMaking = std::stop_source();
        // The task holds its own copy of the list and a stop token, not `this`, so the object can
        // be moved while the build runs.
        m_making = QtConcurrent::run([list = m_list, stop = m_stopMaking.get_token()] {
            return std::make_shared<ItemSearchIndex>(list, stop);
        });
    }
    // The new list is in place by now; the empty result only says that the changes were too many
    // to list.
    if (tooMany)
        return std::nullopt;
    return changes;
}

VaultItemList OrderedItems::search(const QString& query) const {
    const QStringList words = ItemSearch::words(query);
    // Returning here also spares a query without words the wait for a running build.
    if (words.isEmpty())
        return m_list;
    const QList<qsizetype> rows = texts().rowsMatching(ItemSearchIndex::Query(words), m_list);
    if (rows.size() == m_list.size())
        return m_list; // shares the list instead of copying every entry
    VaultItemList::Entries kept;
    kept.reserve(rows.size());
    // The rows come in ascending order, so the kept entries stay sorted as VaultItemList has them.
    for (const qsizetype row : rows)
        kept.append(m_list.entryAt(row));
    return VaultItemList(std::move(kept));
}

} // namespace quiventra
