#include "QuiventraKit/model/Normalize.h"

#include "QuiventraKit/model/TextEquivalence.h"

namespace quiventra::Normalize {

namespace {

// Exactly the scalars trimmed from both ends of an address. U+0085 and U+200B are not among them.
bool isTrimmed(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

} // namespace

QString password(const QString& text) {
    return TextEquivalence::canonical(text);
}

QString email(const QString& text) {
    // Every trimmed scalar lies in the BMP and is no surrogate, so code units can be tested alone.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isTrimmed(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1].unicode()))
        --end;
    return TextEquivalence::canonical(text.mid(begin, end - begin).toLower());
}

} // namespace quiventra::Normalize
