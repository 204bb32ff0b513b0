#pragma once

class QWidget;

namespace quiventra {

// The defaults every screen of a window relies on, set on its root widget: the base font ("IBMPlexSans"
// at 13.5) and the tint (accent text) that platform widgets take their highlight and link colours
// from, kept in step with the theme and the appearance. Toggles are GlassToggle, the glass switch.
class GlassRoot {
public:
    static void apply(QWidget* root);
};

} // namespace quiventra
