#pragma once

// Lets a focused text field take the copy command: when the focus of the active window is in a
// visible text field, its selected text is copied (nothing, when nothing is selected) and the
// command counts as taken. The item list and every other widget leave the command to the item.
namespace quiventra::StandardCopy {

bool perform();

} // namespace quiventra::StandardCopy
