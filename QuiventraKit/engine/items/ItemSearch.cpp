/*
 * Turns a query into lower-cased words and an item into the lower-cased text in which they are
 * looked up, as a UTF-16 string or as UTF-8 bytes. The UTF-8 form takes two passes: loweredSize()
 * measures, the caller provides a buffer of that size, and writeLowered() fills it. Both passes
 * pick the ASCII or the Unicode path through isASCII() and have to agree byte for byte, or the
 * text would overrun the buffer or leave part of it unwritten.
 */
#include "QuiventraKit/engine/items/ItemSearch.h"

#include "QuiventraKit/model/Wipe.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quiventra::ItemSearch {

QStringList words(const QString& query) {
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
    // A word at the very end of the query has no white space after it to close it.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QStringList fieldsBesideNotes(const VaultItem& item) {
    QStringList fields{item.name};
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
    return fields;
}

namespace {

// The searched fields, in their order.
QStringList searchedFields(const VaultItem& item) {
    QStringList fields = fieldsBesideNotes(item);
    // The name is put in the list unconditionally, so index 1 is valid even for an item with no
    // other field, and the notes follow the name.
    fields.insert(1, item.notes);
    return fields;
}

// The field lower-cased in UTF-8 when it is not all ASCII; the caller wipes it.
QByteArray loweredUnicode(const QString& field) {
    const Wipe::OnExit<QString> lowered(field.toLower());
    return lowered->toUtf8();
}

} // namespace

// Every unit is read, with no early way out: the compiler then takes many at a time.
bool isASCII(const QString& field) {
    char16_t units = 0;
    // A bit set in one unit stays set in the result, which is therefore below 0x80 exactly when
    // all units are. An empty field counts as ASCII.
    for (const QChar c : field)
        units |= c.unicode();
    return units < 0x80;
}

qsizetype loweredSize(const QString& field) {
    if (isASCII(field))
        return field.size();
    // The byte count can differ from field.size(), so it is taken from the converted text: "É" is
    // one UTF-16 unit but two bytes.
    QByteArray utf8 = loweredUnicode(field);
    const qsizetype size = utf8.size();
    Wipe::release(utf8);
    return size;
}

// ASCII text is lower-cased byte by byte, as toLower() would.
char* writeLowered(const QString& field, char* to) {
    if (!isASCII(field)) {
        QByteArray utf8 = loweredUnicode(field);
        to = std::copy(utf8.cbegin(), utf8.cend(), to);
        Wipe::release(utf8);
        return to;
    }
    for (const QChar c : field) {
        const char16_t unit = c.unicode();
        *to++ = char(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
    }
    return to;
}

qsizetype loweredSize(const QStringList& fields) {
    // One line feed goes between neighbours, and an empty list needs none: "Bank" and "Éa" take 1
    // + 4 + 3 = 8 bytes.
    qsizetype size = std::max<qsizetype>(fields.size() - 1, 0);
    for (const QString& field : fields)
        size += loweredSize(field);
    return size;
}

char* writeLowered(const QStringList& fields, char* to) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *to++ = '\n';
        to = writeLowered(fields[i], to);
    }
    return to;
}

QString searchableText(const VaultItem& item) {
    return searchedFields(item).join(u'\n').toLower();
}

QByteArray searchableUtf8(const VaultItem& item) {
    const QStringList fields = searchedFields(item);
    // The buffer can start uninitialized because writeLowered() fills exactly the bytes counted
    // here.
    QByteArray text(loweredSize(fields), Qt::Uninitialized);
    writeLowered(fields, text.data());
    return text;
}

bool matches(const QString& searchableText, const QStringList& words) {
    // With no words this is true, so an empty query matches every item.
    return std::all_of(words.cbegin(), words.cend(),
                       [&searchableText](const QString& word) { return searchableText.contains(word); });
}

bool matches(QByteArrayView searchableText, const QByteArrayList& words) {
    return std::all_of(words.cbegin(), words.cend(), [&searchableText](const QByteArray& word) {
        return ::memmem(searchableText.data(), size_t(searchableText.size()), word.constData(),
                        size_t(word.size())) != nullptr;
    });
}

QByteArrayList utf8Words(const QStringList& words) {
    QByteArrayList utf8;
    utf8.reserve(words.size());
    for (const QString& word : words)
        utf8.append(word.toUtf8());
    return utf8;
}

} // namespace quiventra::ItemSearch
