#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quiventra {

// One soft orb of the backdrop: a colour at an opacity, centred at a fraction of the backdrop's size,
// with a size in points that does not follow the backdrop's.
struct BackdropOrb {
    QColor color;
    double opacity = 0;
    QPointF at;
    QSizeF size;

    // The ellipse the orb's gradient fills in a backdrop of `backdrop` size: 1.2 times its size,
    // centred at its fractional position.
    QRectF ellipse(QSizeF backdrop) const;

    friend bool operator==(const BackdropOrb&, const BackdropOrb&) = default;
};

// What the backdrop paints, back to front: the stand-in of the platform's behind-window material
// (only when the effect shows), a three-colour linear gradient between two unit points, and the orbs.
struct BackdropLook {
    bool showsEffect = false;
    QColor material;
    QList<QColor> gradient;
    QPointF gradientStart, gradientEnd;
    QList<BackdropOrb> orbs;

    // The effect shows only for a translucent backdrop without reduce transparency, and only where a
    // compositor can show the desktop through the window; elsewhere the opaque values are painted.
    static BackdropLook resolve(bool translucent, const GlassEnvironment& environment,
                                bool compositorPresent);

    friend bool operator==(const BackdropLook&, const BackdropLook&) = default;
};

} // namespace quiventra
