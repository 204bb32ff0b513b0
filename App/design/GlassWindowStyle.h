#pragma once

class QWidget;

namespace quiventra {

// Makes a top-level window see-through where a compositor can show the desktop behind it (its
// backdrop then paints the translucent look), and lets the user drag it by any part of its
// background that takes no click itself, as compositorPresent() says now. Apply before the window is
// first shown, again for each showing where a compositor may have come or gone: translucency is fixed
// when the native window is made. The window manager keeps drawing the frame, its title and
// its shadow.
class GlassWindowStyle {
public:
    static void apply(QWidget* window, bool movableByBackground);
};

} // namespace quiventra
