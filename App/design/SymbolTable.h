#pragma once

#include <QString>
#include <QStringList>

// The symbol names the screens use, each drawn with one bootstrap-icons SVG of the resource folder.
namespace quiventra::SymbolTable {

// The icon file ("key-fill.svg") that stands for a symbol name; empty for an unknown name.
QString iconFile(const QString& symbolName);

// Every symbol name of the table.
QStringList symbolNames();

// The filled variant of a symbol ("star" gives "star.fill") when the table has one; the name itself
// otherwise, and for a name that is filled already.
QString filled(const QString& symbolName);

} // namespace quiventra::SymbolTable
