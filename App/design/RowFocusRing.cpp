/*
 * Shrinks the ring's shape by the ring's gap plus its width on each side, reading the control's
 * bounds at each call so it follows resizing.
 */
#include "App/design/RowFocusRing.h"

#include "App/design/GlassFocusRing.h"

namespace quiventra::RowFocusRing {

GlassFocusRing* attach(QWidget* control) {
    constexpr double inset = GlassFocusRing::gap + GlassFocusRing::width;
    return GlassFocusRing::attach(control, [control] {
        return GlassFocusRing::Shape{QRectF(control->rect()).adjusted(inset, inset, -inset, -inset),
                                     GlassFocusRing::textRadius};
    });
}

} // namespace quiventra::RowFocusRing
