#pragma once

#include <QString>
#include <QUuid>

namespace quiventra::VaultID {

// A new random (version 4) UUID as lower-case canonical text, 36 characters.
QString newID();

// The name-based (version 5) UUID of `name` within `space`, written as newID() writes: the same id
// for every attempt of one write that derives it from the same name.
QString derivedID(const QUuid& space, const QString& name);

// True only for lower-case canonical UUID text: 8-4-4-4-12 hexadecimal digits joined by "-".
bool isValid(const QString& text);

} // namespace quiventra::VaultID
