#pragma once

#include "App/design/GlassIconChip.h"
#include "QuiventraKit/model/ItemType.h"

#include <optional>

namespace quiventra {

// The square glyph of an item: the outline symbol of its kind, or for a login the first letter or
// digit of its name.
class ItemIcon : public GlassIconChip {
    Q_OBJECT

public:
    ItemIcon(const ItemType& type, const QString& name, double size, QWidget* parent = nullptr);

    void setItem(const ItemType& type, const QString& name);

    // A login's first character that is a letter or a number (by Unicode properties), upper-cased
    // without regard to locale and in NFC; none for other kinds or when no character qualifies.
    static std::optional<QString> monogram(const ItemType& type, const QString& name);
};

} // namespace quiventra
