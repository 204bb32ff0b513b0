#pragma once

class QWidget;

namespace quiventra::FocusOrder {

// Puts the Tab order of the controls inside `root` into the order of the screen: the widget tree
// depth first, the children of each widget in the order its layout places them (the ones no layout
// places after those, in the order they were made). Qt puts a control at the end of its window's
// Tab order when it joins the window, so a part built anew or added later (another item's detail,
// the sidebar's rows, an editor's new row, a field made again in place of another) would otherwise
// come after everything else; the screen calls this once it has built or changed such a part.
void followTree(QWidget& root);

} // namespace quiventra::FocusOrder
