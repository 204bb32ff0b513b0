#pragma once

#include <QColor>
#include <QPointF>

namespace quiventra {

// One soft shadow under a rounded shape: colour, blur radius (the Gaussian's standard deviation),
// offset, how far the shape is grown before blurring, and the opacity it is drawn with (a fade
// between two blurs draws both at partial opacity instead of blurring every step anew).
struct GlassShadow {
    QColor color;
    double blur = 0;
    QPointF offset;
    double spread = 0;
    double opacity = 1;

    friend bool operator==(const GlassShadow&, const GlassShadow&) = default;
};

} // namespace quiventra
