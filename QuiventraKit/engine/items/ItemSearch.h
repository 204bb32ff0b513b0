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
// The same test on the UTF-8 forms of text and words: a substring of valid UTF-8 is found exactly
// where the same characters are, and the byte search is far faster.
bool matches(QByteArrayView searchableText, const QByteArrayList& words);
QByteArrayList utf8Words(const QStringList& words);
// searchableText(item).toUtf8(), made without a UTF-16 copy of the common all-ASCII field.
QByteArray searchableUtf8(const VaultItem& item);

// The searched fields but the notes, in their order. No word holds a line feed, so a word occurs in
// the searchable text exactly when it occurs in the notes or in these fields joined with line feeds:
// the item list keeps the notes apart, to read them only for the words the other fields lack.
QStringList fieldsBesideNotes(const VaultItem& item);
// Whether every character of the field is ASCII: lower-casing it then changes A-Z alone.
bool isASCII(const QString& field);
// The field lower-cased in UTF-8, or the fields so and joined with line feeds: its size, and the
// text written to `to`, which has room for that many bytes (the end is returned). The temporary
// copies a field that is not all ASCII needs are zeroed before they are released.
qsizetype loweredSize(const QString& field);
qsizetype loweredSize(const QStringList& fields);
char* writeLowered(const QString& field, char* to);
char* writeLowered(const QStringList& fields, char* to);

} // namespace quiventra::ItemSearch
