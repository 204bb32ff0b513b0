/*
 * Feeds an icon chip with the type's outline symbol and, for logins, a monogram taken from the
 * name.
 */
#include "App/design/ItemIcon.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/ItemTypeSymbols.h"

namespace quiventra {

ItemIcon::ItemIcon(const ItemType& type, const QString& name, double size, QWidget* parent)
    : GlassIconChip(outlineSymbol(type), monogram(type, name), size, false, parent) {}

void ItemIcon::setItem(const ItemType& type, const QString& name) {
    setContent(outlineSymbol(type), monogram(type, name));
}

std::optional<QString> ItemIcon::monogram(const ItemType& type, const QString& name) {
    if (type.kind() != ItemType::login)
        return std::nullopt;
    // Leading punctuation and emoji are skipped, so "*élan" gives "É"; a name without a letter or
    // digit gives none.
    for (const QString& character : GraphemeClusters::split(name)) {
        if (QChar::isLetterOrNumber(GraphemeClusters::base(character)))
            return character.toUpper().normalized(QString::NormalizationForm_C);
    }
    return std::nullopt;
}

} // namespace quiventra
