#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QCollatorSortKey>
#include <QList>
#include <QString>

#include <iterator>
#include <memory>

namespace quiventra {

// One item of the engine's model with what the list keeps beside it: its sort key, made once when
// the item is decrypted or stored, and the envelope it was read from. (The engine keeps the search
// texts of its list apart, end to end in list order: OrderedItems.)
struct VaultItemEntry {
    VaultItem item;
    QCollatorSortKey sortKey;
    QByteArray envelope; // the sealed row text the item came from, shared with the row

    VaultItemEntry(VaultItem item, QByteArray envelope);
    VaultItemEntry(const VaultItemEntry&) = delete;
    VaultItemEntry& operator=(const VaultItemEntry&) = delete;
    // Zeroes the item's content in place, for every holder (Wipe::inPlace): for the decrypted model
    // as the vault locks. The item wipes its texts as it goes (VaultItem's destructor).
    void zeroInPlace() const noexcept;

    // The list order: names by the user's locale ignoring case, equal names by id.
    bool sortsBefore(const VaultItemEntry& other) const;
    // Whether two entries hold the same item without comparing it field by field: same row (id,
    // revision, envelope) read into the same vault and folder.
    bool sameAs(const VaultItemEntry& other) const;
};

// An ordered list of items whose entries are shared and never change: copying the list, or a search
// result taken from it, copies pointers, never items. Reads give `const VaultItem&`.
class VaultItemList {
public:
    using Entry = std::shared_ptr<const VaultItemEntry>;
    using Entries = QList<Entry>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = VaultItem;
        using difference_type = qsizetype;
        using pointer = const VaultItem*;
        using reference = const VaultItem&;

        const_iterator() = default;
        explicit const_iterator(Entries::const_iterator at) : m_at(at) {}
        reference operator*() const { return (*m_at)->item; }
        pointer operator->() const { return &(*m_at)->item; }
        reference operator[](difference_type n) const { return m_at[n]->item; }
        const_iterator& operator++() { return ++m_at, *this; }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator& operator--() { return --m_at, *this; }
        const_iterator operator--(int) { return const_iterator(m_at--); }
        const_iterator& operator+=(difference_type n) { return m_at += n, *this; }
        const_iterator& operator-=(difference_type n) { return m_at -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }
        friend bool operator<(const_iterator a, const_iterator b) { return a.m_at < b.m_at; }
        friend bool operator>(const_iterator a, const_iterator b) { return b.m_at < a.m_at; }
        friend bool operator<=(const_iterator a, const_iterator b) { return !(b.m_at < a.m_at); }
        friend bool operator>=(const_iterator a, const_iterator b) { return !(a.m_at < b.m_at); }

    private:
        Entries::const_iterator m_at;
    };
    using iterator = const_iterator;
    using value_type = VaultItem;
    using size_type = qsizetype;

    VaultItemList() = default;
    explicit VaultItemList(Entries entries) : m_entries(std::move(entries)) {}

    qsizetype size() const noexcept { return m_entries.size(); }
    bool isEmpty() const noexcept { return m_entries.isEmpty(); }
    bool empty() const noexcept { return m_entries.isEmpty(); }
    const VaultItem& operator[](qsizetype row) const { return m_entries[row]->item; }
    const VaultItem& at(qsizetype row) const { return m_entries.at(row)->item; }
    const VaultItem& first() const { return m_entries.first()->item; }
    const VaultItem& last() const { return m_entries.last()->item; }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

    const Entries& entries() const noexcept { return m_entries; }
    const Entry& entryAt(qsizetype row) const { return m_entries.at(row); }
    void insert(qsizetype row, Entry entry) { m_entries.insert(row, std::move(entry)); }
    void append(Entry entry) { m_entries.append(std::move(entry)); }
    void replace(qsizetype row, Entry entry) { m_entries.replace(row, std::move(entry)); }
    void removeAt(qsizetype row) { m_entries.removeAt(row); }

    // Copies of the items, for code that needs a plain list.
    QList<VaultItem> toList() const;

    // Item by item (shared entries compare equal at once).
    bool operator==(const VaultItemList& other) const;
    friend bool operator==(const VaultItemList& list, const QList<VaultItem>& items);

private:
    Entries m_entries;
};

} // namespace quiventra
