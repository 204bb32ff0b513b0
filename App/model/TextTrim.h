#pragma once

#include <QString>

// The two trims of typed text. They differ on purpose: the first decides only whether a button is
// offered, the second tidies the values that are stored.
namespace quiventra::TextTrim {

// Spaces (every space separator) and tabs removed from both ends; line breaks stay.
QString spacesAndTabs(const QString& text);

// White space and line breaks removed from both ends: spaces, tabs, line and paragraph separators,
// U+000A to U+000D and U+0085.
QString whitespaceAndLineBreaks(const QString& text);

} // namespace quiventra::TextTrim
