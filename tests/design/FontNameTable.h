#pragma once

#include <QByteArray>
#include <QString>

// Reading an OpenType 'name' table, to check which faces the resource folder ships.
namespace quiventra::FontNameTable {

// The PostScript name (name id 6) of a font, from its raw 'name' table: the Windows Unicode record
// when there is one, else the Macintosh Roman one. Empty for a missing, short or malformed table.
QString postScriptName(const QByteArray& table);

} // namespace quiventra::FontNameTable
