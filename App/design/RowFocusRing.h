#pragma once

class QWidget;

namespace quiventra {

class GlassFocusRing;

namespace RowFocusRing {

// The focus ring of a control that fills its row edge to edge (a copyable value of an item's detail,
// a disclosure header): drawn just inside the control's bounds, which the row's own edges would
// otherwise cut off.
GlassFocusRing* attach(QWidget* control);

} // namespace RowFocusRing

} // namespace quiventra
