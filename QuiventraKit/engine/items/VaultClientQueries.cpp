#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/items/ItemSearch.h"
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/tools/URLMatching.h"

// Lookups in the decrypted model, the free-text search of the item lists and the logins of a page.

namespace quiventra {

std::optional<VaultItem> VaultClient::item(const QString& id) const {
    if (const VaultItemEntry* entry = m_items.find(id))
        return entry->item;
    return std::nullopt;
}

std::optional<VaultFolder> VaultClient::folder(const std::optional<QString>& id) const {
    if (!id)
        return std::nullopt;
    for (const VaultFolder& candidate : m_folders) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

// filter(items(), query), read from the search texts the engine keeps of its list.
VaultItemList VaultClient::search(const QString& query) const {
    return m_items.search(query);
}

VaultItemList VaultClient::filter(const VaultItemList& items, const QString& query) {
    const QStringList words = ItemSearch::words(query);
    if (words.isEmpty())
        return items;
    const QByteArrayList utf8 = ItemSearch::utf8Words(words);
    VaultItemList::Entries kept;
    for (const VaultItemList::Entry& entry : items.entries()) {
        QByteArray text = ItemSearch::searchableUtf8(entry->item);
        if (ItemSearch::matches(text, utf8))
            kept.append(entry);
        Wipe::release(text);
    }
    return VaultItemList(std::move(kept));
}

QList<VaultItem> VaultClient::filter(const QList<VaultItem>& items, const QString& query) {
    const QStringList words = ItemSearch::words(query);
    if (words.isEmpty())
        return items;
    QList<VaultItem> kept;
    for (const VaultItem& item : items) {
        if (ItemSearch::matches(ItemSearch::searchableText(item), words))
            kept.append(item);
    }
    return kept;
}

QList<VaultItem> VaultClient::itemsForURL(const QString& page) const {
    // Only logins with saved addresses can match; they alone are handed over.
    QList<VaultItem> logins;
    for (const VaultItem& item : items()) {
        if (item.login && !item.login->uris.isEmpty())
            logins.append(item);
    }
    // An https login is not offered to the plain http page of its host.
    return URLMatching::logins(logins, {page}, false);
}

} // namespace quiventra
