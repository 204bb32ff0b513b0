#pragma once

#include <QString>

namespace quiventra::Normalize {

// The password in Unicode Normalization Form C; nothing else changes.
QString password(const QString& text);

// Surrounding Unicode white space (and U+FEFF) removed, lower-cased without regard to locale,
// then NFC. Nothing inside the address is touched.
QString email(const QString& text);

} // namespace quiventra::Normalize
