/*
 * Draws a square logo picture with rounded corners, a gradient rim and shadows.
 * BrandMarkLook::resolve() derives the look from the side length; the constructor hands the
 * shadows to a GlassShadowCaster, while paintEvent() clips to the radius, renders the shared SVG
 * and strokes the rim.
 */
#include "App/design/BrandMark.h"

#include "App/design/GlassPaint.h"
#include "App/design/GlassShadowCaster.h"
#include "QuiventraKit/platform/ResourceBundle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quiventra {

namespace {

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}
QColor black(double alpha) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

} // namespace

BrandMarkLook BrandMarkLook::resolve(double size) {
    BrandMarkLook look;
    // A side of 40 gives a radius of 9 and scales the wide shadow's numbers to 8 and 4.8; those of
    // the close shadow stay at 1 for any side.
    look.cornerRadius = 0.225 * size;
    look.rim = {{0, white(0.42)}, {0.5, white(0.12)}, {1, white(0.06)}};
    look.shadows = {{black(0.32), 0.2 * size, {0, 0.12 * size}}, {black(0.22), 1, {0, 1}}};
    return look;
}

QSvgRenderer& BrandMark::picture() {
    static QSvgRenderer renderer(ResourceBundle::path(u"BrandIcon", u"svg").value_or(QString()));
    return renderer;
}

BrandMark::BrandMark(double size, QWidget* parent) : QWidget(parent), m_size(size) {
    // Rounded up so that a fractional side is not cut off: 22.5 makes a widget of 23, while the
    // tile is still painted 22.5 wide.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const BrandMarkLook look = BrandMarkLook::resolve(size);
    (new GlassShadowCaster(this))->setShadows(look.shadows, look.cornerRadius);
}

QSize BrandMark::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const BrandMarkLook look = BrandMarkLook::resolve(m_size);
    const QRectF tile(0, 0, m_size, m_size);
    painter.setClipPath(GlassPaint::roundedRect(tile, look.cornerRadius));
    // Without a valid picture the rim is still painted.
    if (picture().isValid())
        picture().render(&painter, tile);
    // The rim is stroked without the picture's clip, so the clip path does not cut into its outer
    // edge.
    painter.setClipping(false);
    QLinearGradient rim(tile.topLeft(), tile.bottomRight());
    rim.setStops(look.rim);
    GlassPaint::strokeInside(painter, tile, look.cornerRadius, rim, look.rimWidth);
}

} // namespace quiventra
