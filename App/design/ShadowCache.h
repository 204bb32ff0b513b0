#pragma once

#include "App/design/GlassShadow.h"

#include <QRectF>

class QPainter;

namespace quiventra {

// Soft shadows of rounded rectangles drawn from blurred images that are made once and kept. A shape
// large enough is drawn from one blurred square per corner radius, blur and colour, its edges and
// middle stretched to the shape's size, so a window of any size (or one being resized) blurs nothing
// new; a smaller shape (a button, a knob) has its own image, kept by size and radius.
class ShadowCache {
public:
    // Draws the shadow of the rounded rectangle `shape` (corner radius `radius`).
    static void paint(QPainter& painter, const QRectF& shape, double radius, const GlassShadow& shadow);

    // How far a blur of this radius reaches beyond its shape.
    static double margin(double blur);

    static void clear();
    // Blurred images made since the last clear (for the benchmark and tests).
    static int renderCount();
};

} // namespace quiventra
