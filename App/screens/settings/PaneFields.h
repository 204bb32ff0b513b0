#pragma once

#include <QString>

class QWidget;

namespace quiventra {

class GlassField;

// The fields and rows the settings panes build their forms from.
namespace PaneFields {

// A masked field for a password: nothing it holds can be copied out of it, and the input method
// treats it as sensitive. Named by `identifier` when one is given; its prompt is its spoken label.
GlassField* secure(const QString& prompt, const QString& identifier = {});
// A field for a one-time code, taken exactly as typed.
GlassField* code(const QString& prompt, const QString& identifier = {});
// Puts the model's text into the field unless it already holds it, so typing keeps its cursor.
void show(GlassField* field, const QString& text);
// A column of sections stacked as the form stacks them, shown or hidden together.
QWidget* page();

} // namespace PaneFields

} // namespace quiventra
