#pragma once

class QWidget;

namespace quiventra::FocusOrder {

// Puts the Tab order of the controls inside `root` into the order of the widget tree, which is the
// order a screen builds and lays out its parts in. Qt puts a control at the end of its window's Tab
// order when it joins the window, so a part built anew (another item's detail, the sidebar's rows)
// would otherwise come after everything else; the screen calls this once it has built such a part.
void followTree(QWidget& root);

} // namespace quiventra::FocusOrder
