/*
 * Builds the shared entries of an item list and compares them at different depths. Ordering looks
 * at sort key and id, sameAs at the row's identity and envelope, and list equality at the items
 * themselves, with a shortcut for entries both lists share.
 */
#include "QuiventraKit/engine/items/VaultItemList.h"

#include "QuiventraKit/engine/items/NameOrder.h"

#include <algorithm>

namespace quiventra {

namespace {

bool sameText(const QByteArray& a, const QByteArray& b) {
    // Byte arrays that share one block match without reading it; separate copies are compared byte
    // by byte.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

// The key is made from this->item because the parameter is already moved from, so item must stay
// declared before sortKey.
VaultItemEntry::VaultItemEntry(VaultItem item, QByteArray envelope)
    : item(std::move(item)), sortKey(NameOrder::sortKey(this->item.name)), envelope(std::move(envelope)) {}

void VaultItemEntry::zeroInPlace() const noexcept {
    item.zeroContentInPlace();
}

bool VaultItemEntry::sortsBefore(const VaultItemEntry& other) const {
    const int order = sortKey.compare(other.sortKey);
    return order != 0 ? order < 0 : item.id < other.item.id;
}

bool VaultItemEntry::sameAs(const VaultItemEntry& other) const {
    return item.id == other.item.id && item.revision == other.item.revision &&
           sameText(envelope, other.envelope) && item.vaultId == other.item.vaultId &&
           item.folderId == other.item.folderId;
}

QList<VaultItem> VaultItemList::toList() const {
    return QList<VaultItem>(begin(), end());
}

bool VaultItemList::operator==(const VaultItemList& other) const {
    // Sort keys and envelopes do not count here, and lists of different lengths are unequal.
    return std::equal(m_entries.cbegin(), m_entries.cend(), other.m_entries.cbegin(), other.m_entries.cend(),
                      [](const Entry& a, const Entry& b) { return a == b || a->item == b->item; });
}

bool operator==(const VaultItemList& list, const QList<VaultItem>& items) {
    return std::equal(list.begin(), list.end(), items.cbegin(), items.cend());
}

} // namespace quiventra
