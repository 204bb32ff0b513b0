#pragma once

#include <QByteArrayView>
#include <QStringView>

// The substring test of the item search over texts kept in a WipedBuffer.
namespace quiventra::ByteScan {

// Whether `word` (not empty) occurs in the `size` bytes at `text`, which must be followed by at least
// WipedBuffer::padding readable bytes: the scan tests 16 places at a time by the word's first and
// last byte and compares the rest only where both agree.
bool contains(const char* text, qsizetype size, QByteArrayView word);

// Whether `word` (not empty, UTF-8) occurs in the all-ASCII text lower-cased, which is read where it
// is and never past its end: 16 places at a time by the first and last byte with the case bit set,
// then exactly.
bool containsLowered(QStringView asciiText, QByteArrayView word);

} // namespace quiventra::ByteScan
