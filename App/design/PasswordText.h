#pragma once

#include "App/design/FontWeight.h"
#include "App/design/GlassEnvironment.h"
#include "App/design/TextRun.h"

#include <QString>

// The two text functions for secrets. A "character" is a grapheme cluster: an accented letter, an
// emoji sequence or a flag stays whole.
namespace quiventra::PasswordText {

// One run per character, each followed by a zero-width space: digits in the accent text colour and
// the mono semibold face at the step's size, other non-letters (punctuation, symbols, spaces) in t4,
// letters as the surrounding text. So the result always ends in a zero-width space.
TextRuns colorized(const QString& secret, TextStyle style,
                   const GlassEnvironment& environment = GlassEnvironment::current());

// The characters joined by one zero-width space each, so that the text may wrap between any two;
// nothing before the first or after the last. The empty text stays empty.
QString breakable(const QString& text);

inline constexpr QChar zeroWidthSpace = QChar(0x200B);

} // namespace quiventra::PasswordText
