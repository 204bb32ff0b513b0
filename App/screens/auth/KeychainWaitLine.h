#pragma once

#include <QString>

class QBoxLayout;
class QWidget;

namespace quiventra {

class GlassText;

// A screen's busy button with the one line under it that says the program waits on the system
// keyring (AuthModel::keychainWaitText), added to `layout` as one block; returns the line, which
// the screen shows only while the keyring asks.
GlassText* addWithKeychainWaitLine(QBoxLayout& layout, QWidget* button, const QString& lineName);

} // namespace quiventra
