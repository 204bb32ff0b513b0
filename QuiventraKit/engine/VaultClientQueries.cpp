#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/tools/URLMatching.h"

#include <algorithm>
#include <utility>

// Lookups in the decrypted model, the free-text search of the item lists and the logins of a page.

namespace quiventra {

namespace {

// The query's words: lower-cased, split at every kind of white space, empty pieces dropped.
QStringList searchWords(const QString& query) {
    QStringList words;
    QString word;
    for (const QChar c : query.toLower()) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// The fields a search looks at, one a line, lower-cased. Secrets (passwords, keys, card numbers and
// codes) are left out on purpose, as are custom fields and the history.
QString searchableText(const VaultItem& item) {
    QStringList fields{item.name, item.notes};
    if (item.login) {
        fields.append(item.login->username);
        fields.append(item.login->uris);
    }
    if (item.identity) {
        const IdentityData& identity = *item.identity;
        fields << identity.firstName << identity.lastName << identity.email << identity.company;
    }
    if (item.card)
        fields << item.card->cardholderName << item.card->brand;
    return fields.join(u'\n').toLower();
}

} // namespace

std::optional<VaultItem> VaultClient::item(const QString& id) const {
    for (const VaultItem& candidate : m_items) {
        if (candidate.id == id)
            return candidate;
    }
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

QList<VaultItem> VaultClient::search(const QString& query) const {
    return filter(m_items, query);
}

QList<VaultItem> VaultClient::filter(const QList<VaultItem>& items, const QString& query) {
    const QStringList words = searchWords(query);
    if (words.isEmpty())
        return items;
    QList<VaultItem> kept;
    for (const VaultItem& item : items) {
        const QString text = searchableText(item);
        const bool all = std::all_of(words.cbegin(), words.cend(),
                                     [&text](const QString& word) { return text.contains(word); });
        if (all)
            kept.append(item);
    }
    return kept;
}

QList<VaultItem> VaultClient::itemsForURL(const QString& page) const {
    // An https login is not offered to the plain http page of its host.
    return URLMatching::logins(m_items, {page}, false);
}

} // namespace quiventra
