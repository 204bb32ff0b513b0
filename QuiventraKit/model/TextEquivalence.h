#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quiventra::TextEquivalence {

// Text in the model compares under Unicode canonical equivalence: a precomposed and a decomposed
// spelling are the same. These helpers give the one form (NFC) every comparison goes through.

// The text in Normalization Form C; text that cannot change (no code unit from U+0300 up) is
// returned as it is, without running the normaliser.
QString canonical(const QString& text);

// Whether both texts are canonically equivalent.
bool equivalent(const QString& a, const QString& b);
// The same for texts in valid UTF-8, compared as bytes unless one may need normalising.
bool equivalentUtf8(QByteArrayView a, QByteArrayView b);

// Orders texts by their Unicode scalar values (not by UTF-16 code units, which put U+E000..U+FFFF
// after the surrogate pairs). Negative, zero or positive like strcmp.
int compareScalars(QStringView a, QStringView b);

} // namespace quiventra::TextEquivalence
