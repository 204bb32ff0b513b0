/*
 * Cuts the five characters of ".fill": "trash.fill" gives "trash", "touchid" stays as it is.
 */
#include "App/model/ItemTypeSymbols.h"

namespace quiventra {

QString outlineSymbol(const ItemType& type) {
    QString symbol = type.systemImage();
    if (symbol.endsWith(u".fill"))
        symbol.chop(5);
    return symbol;
}

} // namespace quiventra
