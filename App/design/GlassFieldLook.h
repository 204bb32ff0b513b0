#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>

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

    friend bool operator==(const GlassFieldLook&, const GlassFieldLook&) = default;
};

} // namespace quiventra
