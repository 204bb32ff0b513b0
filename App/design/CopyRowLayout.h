#pragma once

class QAbstractButton;
class QHBoxLayout;
class QWidget;

namespace quiventra::CopyRowLayout {

// Lays out a row of an item's details whose copy button takes its width: the row's height follows
// its width, and the icon buttons the caller adds after the copy button stand `spacing` apart.
QHBoxLayout* make(QWidget& row, QAbstractButton& copy, double spacing);

} // namespace quiventra::CopyRowLayout
