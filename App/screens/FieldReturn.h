#pragma once

#include <functional>

class QLineEdit;

namespace quiventra {

// Return (and Enter) in a field of a screen: `action` runs and tells whether the field took the key.
// A key the field took goes no further, so the screen's default action does not fire as well; one it
// did not take goes on to the screen.
namespace FieldReturn {

void handle(QLineEdit* field, std::function<bool()> action);

} // namespace FieldReturn

} // namespace quiventra
