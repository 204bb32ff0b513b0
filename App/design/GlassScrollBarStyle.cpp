/*
 * Computes the look and geometry of a scroll bar from the arguments alone, keeping no state.
 * knobTrack() finds the knob's place along the bar from the slider values, and knobShape() narrows
 * that place to the part that is painted.
 */
#include "App/design/GlassScrollBarStyle.h"

#include "App/design/Glass.h"

#include <algorithm>

namespace quiventra {

GlassScrollBarLook GlassScrollBarStyle::resolve(ScrollBarState state, const GlassEnvironment& environment) {
    const bool contrast = environment.increasedContrast;
    double opacity = 0;
    if (state.pressed)
        opacity = contrast ? 0.8 : 0.6;
    else if (state.hovering)
        opacity = contrast ? 0.7 : 0.5;
    else if (state.shown)
        opacity = contrast ? 0.55 : 0.35;
    GlassScrollBarLook look;
    look.knob = Glass::withOpacity(Glass::color(GlassToken::t2, environment), opacity);
    look.thickness = state.hovering || state.pressed ? 8 : 6;
    return look;
}

QRectF GlassScrollBarStyle::knobTrack(const QRectF& bar, Qt::Orientation orientation, int minimum,
                                      int maximum, int pageStep, int position) {
    const bool vertical = orientation == Qt::Vertical;
    const double length = vertical ? bar.height() : bar.width();
    const double range = std::max(0, maximum - minimum);
    const double shown = std::max(1, pageStep);
    // A 200 long bar with range 300 and page 100 gets a knob of 200 * 100 / 400 = 50. A page of 10
    // would give about 6.5 and is raised to 24, while a bar shorter than 24 is filled whole.
    const double knob =
        std::min(length, std::max<double>(minimumKnobLength, length * shown / (range + shown)));
    const double travel = length - knob;
    // With a knob of 50 in a bar of 200, position 150 of 300 starts at 75. The test for an empty
    // range avoids dividing by zero.
    const double start =
        range > 0 ? travel * std::clamp(position - minimum, 0, maximum - minimum) / range : 0;
    return vertical ? QRectF(bar.left(), bar.top() + start, bar.width(), knob)
                    : QRectF(bar.left() + start, bar.top(), knob, bar.height());
}

QRectF GlassScrollBarStyle::knobShape(const QRectF& track, Qt::Orientation orientation, double thickness) {
    // Measured from the outer edge: in a bar 12 wide, a thickness of 6 spans 4 to 10 and one of 8
    // spans 2 to 10, so the knob grows inwards.
    if (orientation == Qt::Vertical)
        return {track.right() - inset - thickness, track.top() + inset, thickness,
                std::max(0.0, track.height() - 2 * inset)};
    return {track.left() + inset, track.bottom() - inset - thickness,
            std::max(0.0, track.width() - 2 * inset), thickness};
}

} // namespace quiventra
