#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QRectF>

namespace quiventra {

// The interactive state of a scroll bar: shown (its content scrolled a moment ago, or the pointer is
// over it), the pointer over it, its knob held. Held wins over hovering, hovering over rest.
struct ScrollBarState {
    bool shown = false;
    bool hovering = false;
    bool pressed = false;

    friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

// How the knob of a scroll bar looks in one state: a capsule `thickness` across, in `knob` (clear
// while the bar is hidden).
struct GlassScrollBarLook {
    QColor knob;
    double thickness = 6;

    friend bool operator==(const GlassScrollBarLook&, const GlassScrollBarLook&) = default;
};

// The thin overlay scroll bar of every scroll area: a rounded knob in the secondary text colour at
// low opacity, over the content's edge, shown only while the content scrolls or the pointer is on it.
// No track and no arrows.
class GlassScrollBarStyle {
public:
    // The bar's breadth, laid over the content's edge, and the knob's shortest length.
    static constexpr int extent = 12, minimumKnobLength = 24;
    // The knob's distance from the bar's outer edge and from its ends.
    static constexpr double inset = 2;

    static GlassScrollBarLook resolve(ScrollBarState state, const GlassEnvironment& environment);

    // The knob's place in a bar of `bar` size for the slider range: its length follows the share of
    // the content a page shows.
    static QRectF knobTrack(const QRectF& bar, Qt::Orientation orientation, int minimum, int maximum,
                            int pageStep, int position);
    // The knob as painted within its track: `thickness` across, at the outer edge, inset at the ends.
    static QRectF knobShape(const QRectF& track, Qt::Orientation orientation, double thickness);
};

} // namespace quiventra
