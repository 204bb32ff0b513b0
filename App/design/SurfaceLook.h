#pragma once

#include "App/design/GlassEnvironment.h"
#include "App/design/GlassShadow.h"

#include <QColor>
#include <QGradientStops>
#include <QList>

namespace quiventra {

// The panel's edge: a top-leading to bottom-trailing gradient stroke inside the shape (0.75 wide) and
// a fading white highlight just inside it (0.5 wide).
struct RimLook {
    QGradientStops outer;
    QColor highlight;

    static constexpr double outerWidth = 0.75, highlightWidth = 0.5, highlightEnd = 0.16;
    static RimLook resolve(ColorScheme scheme);

    friend bool operator==(const RimLook&, const RimLook&) = default;
};

// A raised panel. Solid (reduce transparency): one opaque fill. Otherwise, back to front: the
// stand-in of the platform's ultra-thin material, a vertical tint gradient, a shade, and a sheen from
// top-leading to bottom-trailing. Its edge is the rim, or a 1 pt strong border under increased contrast.
struct PanelLook {
    bool solid = false;
    QColor solidFill;
    QColor material, tintTop, tintBottom, shade, sheen;
    bool contrastBorder = false;
    QColor border;
    RimLook rim;
    QList<GlassShadow> shadows;

    static constexpr double sheenEnd = 0.38;
    static PanelLook resolve(const GlassEnvironment& environment, bool shadow);

    friend bool operator==(const PanelLook&, const PanelLook&) = default;
};

// An inner card inside a panel: a flat fill and a hairline, no material and no shadow.
struct InnerCardLook {
    QColor fill, stroke;
    double strokeWidth = 0.5;

    static InnerCardLook resolve(const GlassEnvironment& environment);

    friend bool operator==(const InnerCardLook&, const InnerCardLook&) = default;
};

} // namespace quiventra
