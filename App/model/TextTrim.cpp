/*
 * Both trims share one loop pair and differ only in which characters they strip.
 */
#include "App/model/TextTrim.h"

namespace quiventra::TextTrim {

namespace {

template <typename Strip> QString trimmed(const QString& text, Strip strip) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip(text[begin]))
        ++begin;
    // Stops at begin, so an all-blank text gives an empty string: with three spaces, begin reaches
    // 3 and this loop never runs.
    while (end > begin && strip(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString spacesAndTabs(const QString& text) {
    return trimmed(text, [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

QString whitespaceAndLineBreaks(const QString& text) {
    return trimmed(text, [](QChar c) {
        const char16_t u = c.unicode();
        // Tab, U+000A to U+000D and U+0085 are control characters, which the separator categories
        // below do not cover.
        return u == u'\t' || (u >= 0x0A && u <= 0x0D) || u == 0x85 ||
               c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    });
}

} // namespace quiventra::TextTrim
