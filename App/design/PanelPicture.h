#pragma once

#include "App/design/SurfaceLook.h"

#include <QImage>

class QPainter;
class QRectF;
class QWidget;

namespace quiventra {

// A panel's surface (GlassPanel's fill, GlassPanelEdge's edge) painted once into an image of its
// widget's size, and drawn from it until the size or the look changes.
class PanelPicture {
public:
    using Paint = void (*)(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look);

    // Draws the surface on `widget`, painting it anew with `paint` first when it is out of date.
    void draw(QWidget& widget, double radius, const PanelLook& look, Paint paint);

private:
    QImage m_image;
    PanelLook m_look;
};

} // namespace quiventra
