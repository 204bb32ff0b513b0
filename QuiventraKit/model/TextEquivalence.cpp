#include "QuiventraKit/model/TextEquivalence.h"

namespace quiventra::TextEquivalence {

namespace {

// Below U+0300 there are no combining marks and every character is its own composition, so such
// text is already in NFC.
bool isTriviallyCanonical(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

// U+0300 is 0xCC 0x80 in UTF-8: no byte from 0xCC up means no character from U+0300 up.
bool isTriviallyCanonical(QByteArrayView utf8) {
    for (const char byte : utf8)
        if (static_cast<unsigned char>(byte) >= 0xCC)
            return false;
    return true;
}

// Maps a UTF-16 code unit so that plain unit order becomes scalar-value order: surrogates move
// above U+FFFF's units.
char32_t scalarOrderKey(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char32_t(unit) + 0x2000;
    if (unit >= 0xE000)
        return char32_t(unit) - 0x800;
    return unit;
}

} // namespace

QString canonical(const QString& text) {
    if (isTriviallyCanonical(text))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

bool equivalent(const QString& a, const QString& b) {
    if (a == b)
        return true;
    if (isTriviallyCanonical(a) && isTriviallyCanonical(b))
        return false;
    return canonical(a) == canonical(b);
}

bool equivalentUtf8(QByteArrayView a, QByteArrayView b) {
    if (a == b)
        return true;
    if (isTriviallyCanonical(a) && isTriviallyCanonical(b))
        return false;
    return canonical(QString::fromUtf8(a)) == canonical(QString::fromUtf8(b));
}

int compareScalars(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return scalarOrderKey(x) < scalarOrderKey(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace quiventra::TextEquivalence
