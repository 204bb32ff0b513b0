#pragma once

#include <QString>

namespace quiventra::VaultID {

// A new random (version 4) UUID as lower-case canonical text, 36 characters.
QString newID();

// True only for lower-case canonical UUID text: 8-4-4-4-12 hexadecimal digits joined by "-".
bool isValid(const QString& text);

} // namespace quiventra::VaultID
