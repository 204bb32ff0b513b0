/*
 * Paints a fixed-size circle filled with the stored colour, or with the chip fill while there is
 * none; setColor stores a new value and schedules the repaint.
 */
#include "App/screens/settings/TrimPreviewDot.h"

#include "App/design/Glass.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"

#include <QPainter>

namespace quiventra {

TrimPreviewDot::TrimPreviewDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    repaintOnGlassChanges(this);
}

void TrimPreviewDot::setColor(std::optional<TrimColor> color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TrimPreviewDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color ? QColor::fromRgbF(static_cast<float>(m_color->red()),
                                                static_cast<float>(m_color->green()),
                                                static_cast<float>(m_color->blue()))
                             : Glass::current(GlassToken::chipFill));
    painter.drawEllipse(circle);
    // Drawn after the fill so that the border lies on top. Half the side as corner radius, 22 / 2
    // = 11, turns the rounded outline into a circle.
    GlassPaint::strokeInside(painter, circle, side / 2.0, Glass::current(GlassToken::border), 1);
}

} // namespace quiventra
