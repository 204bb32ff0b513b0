/*
 * Paints a flat rounded card behind whatever its vertical layout holds, resolving the colours at
 * each paint.
 */
#include "App/design/GlassInnerCard.h"

#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SurfaceLook.h"

#include <QPainter>

namespace quiventra {

GlassInnerCard::GlassInnerCard(double radius, double padding, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_layout(new QVBoxLayout(this)) {
    // Layout margins are whole numbers, so a fractional padding is rounded: 10.5 becomes 11.
    const int inset = qRound(padding);
    m_layout->setContentsMargins(inset, inset, inset, inset);
    // Replaces the style's default spacing, so gaps between items come from the content.
    m_layout->setSpacing(0);
    repaintOnGlassChanges(this);
}

void GlassInnerCard::paintEvent(QPaintEvent*) {
    const InnerCardLook look = InnerCardLook::resolve(GlassEnvironment::current());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::roundedRect(rect(), m_radius), look.fill);
    GlassPaint::strokeInside(painter, rect(), m_radius, look.stroke, look.strokeWidth);
}

} // namespace quiventra
