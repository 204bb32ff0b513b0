#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The free-text search of the item lists: which fields it reads and how a query matches them.
namespace quiventra::ItemSearch {

// The query's words: lower-cased, split at every kind of white space, empty pieces dropped.
QStringList words(const QString& query);

// The fields a search looks at, one a line, lower-cased. Secrets (passwords, keys, card numbers and
// codes) are left out on purpose, as are custom fields and the history.
QString searchableText(const VaultItem& item);

// Whether every word occurs in the searchable text, anywhere and in any order.
bool matches(const QString& searchableText, const QStringList& words);
// The same test on the UTF-8 forms of text and words, as the item list keeps them: a substring of
// valid UTF-8 is found exactly where the same characters are, and the byte search is far faster.
bool matches(QByteArrayView searchableText, const QByteArrayList& words);
QByteArrayList utf8Words(const QStringList& words);
// searchableText(item).toUtf8(), made in one pass for the common all-ASCII field.
QByteArray searchableUtf8(const VaultItem& item);

} // namespace quiventra::ItemSearch
