#include "QuiventraKit/engine/ItemSearch.h"

#include "QuiventraKit/model/Wipe.h"

#include <QVarLengthArray>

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
    if (!word.isEmpty())
        words.append(word);
    return words;
}

namespace {

// The searched fields, in their order.
QStringList searchedFields(const VaultItem& item) {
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
    return fields;
}

bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Appends ASCII text lower-cased byte by byte, as toLower() would.
void appendLoweredAscii(QByteArray& out, const QString& field) {
    const qsizetype start = out.size();
    out.resize(start + field.size());
    char* to = out.data() + start;
    for (const QChar c : field) {
        const char16_t unit = c.unicode();
        *to++ = char(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
    }
}

// The lower-cased UTF-8 form of a field that is not all ASCII; the text lowered on the way is
// decrypted content and is zeroed as it goes.
QByteArray loweredUtf8(const QString& field) {
    const Wipe::OnExit<QString> lowered(field.toLower());
    return lowered->toUtf8();
}

} // namespace

QString searchableText(const VaultItem& item) {
    return searchedFields(item).join(u'\n').toLower();
}

QByteArray searchableUtf8(const VaultItem& item) {
    const QStringList fields = searchedFields(item);
    // Kept with every item: one buffer of the exact size, not one grown step by step, so it also
    // leaves no earlier copy behind. Fields beyond ASCII are lowered first to learn their size.
    QVarLengthArray<QByteArray, 16> lowered(fields.size());
    qsizetype size = fields.size();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (isAscii(fields[i])) {
            size += fields[i].size();
        } else {
            lowered[i] = loweredUtf8(fields[i]);
            size += lowered[i].size();
        }
    }
    QByteArray text;
    text.reserve(size);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text.append('\n');
        if (lowered[i].isNull()) {
            appendLoweredAscii(text, fields[i]);
        } else {
            text.append(lowered[i]);
            Wipe::release(lowered[i]);
        }
    }
    return text;
}

bool matches(const QString& searchableText, const QStringList& words) {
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
