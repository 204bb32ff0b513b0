#pragma once

#include "App/design/GlassEnvironment.h"
#include "App/design/GlassShadow.h"

#include <QColor>
#include <QPalette>

namespace quiventra {

// How a single-line text field looks: its fill, its edge inside the shape, and the focus halo, a
// rounded rectangle 3 pt outside the field (clear when unfocused).
struct GlassFieldLook {
    QColor fill, stroke;
    double strokeWidth = 0.5;
    QColor halo;

    static constexpr double haloOutset = 3;
    static constexpr double horizontalPadding = 12;
    static constexpr double minimumHeight = 32;

    static GlassFieldLook resolve(bool focused, const GlassEnvironment& environment);
    // The look `t` of the way from `from` to `to` (all of `to` from 1 on).
    static GlassFieldLook blend(const GlassFieldLook& from, const GlassFieldLook& to, double t);
    // The halo as a shadow: the accent glow faded by opacity, so every step of a fade draws one image.
    GlassShadow haloShadow(const GlassEnvironment& environment) const;
    // The text colours of a field: t1 text, t4 placeholder, the soft accent under a selection, and no
    // base of its own (the field paints its fill).
    static QPalette textPalette(QPalette palette, const GlassEnvironment& environment);

    friend bool operator==(const GlassFieldLook&, const GlassFieldLook&) = default;
};

} // namespace quiventra
