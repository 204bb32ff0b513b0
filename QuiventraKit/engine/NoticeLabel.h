#pragma once

#include <QString>

// How the engine's notices name what they speak of.
namespace quiventra {

// A name in typographic quotes.
inline QString quotedName(const QString& name) {
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// An item: its name in typographic quotes, or "This item" when it has none.
inline QString noticeLabel(const QString& itemName) {
    return itemName.isEmpty() ? QStringLiteral("This item") : quotedName(itemName);
}

} // namespace quiventra
