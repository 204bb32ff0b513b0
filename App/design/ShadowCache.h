#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace quiventra {

// Soft shadows of rounded rectangles as images, blurred once and kept: a shape of a given size,
// corner radius, blur radius and colour is rendered the first time it is asked for and reused after.
class ShadowCache {
public:
    // The shadow of a rounded rectangle of `size` (logical pixels) grown by `spread` on every side,
    // blurred with a Gaussian of standard deviation `blur`, in `color`. The image extends `margin(blur)
    // + spread` beyond the shape on every side and carries the device pixel ratio.
    static QImage shadow(QSizeF size, double radius, double blur, double spread, const QColor& color,
                         qreal devicePixelRatio);

    // How far a blur of this radius reaches beyond its shape.
    static double margin(double blur);

    static void clear();
    // Blurred images rendered since the last clear (for the benchmark and tests).
    static int renderCount();
};

} // namespace quiventra
