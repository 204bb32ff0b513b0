#pragma once

#include "QuiventraKit/model/ItemType.h"

#include <QString>

namespace quiventra {

// The symbol of an item kind without its filled form: its symbol name less a trailing ".fill".
QString outlineSymbol(const ItemType& type);

} // namespace quiventra
