#pragma once

class QWidget;

namespace quiventra {

// Repaints `widget` whenever the shared appearance or the trim changes, for as long as it lives.
void repaintOnGlassChanges(QWidget* widget);

} // namespace quiventra
