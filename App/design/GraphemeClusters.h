#pragma once

#include <QString>
#include <QStringList>

namespace quiventra {

// The user-perceived characters of a text (extended grapheme clusters): a letter with its combining
// marks, an emoji sequence or a flag is one character. Every text rule of the glass widgets counts
// these, never UTF-16 code units.
namespace GraphemeClusters {

QStringList split(const QString& text);

// The first code point of a cluster, which decides what kind of character it is.
char32_t base(const QString& cluster);

} // namespace GraphemeClusters

} // namespace quiventra
