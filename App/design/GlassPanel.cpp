/*
 * Draws the panel's layered fill beneath its content and leaves the outline to a child widget
 * stacked above it. Both are painted from a look resolved for the current environment at paint
 * time. Shadows work differently: they are pushed into a separate caster, once at construction and
 * again on every appearance change.
 */
#include "App/design/GlassPanel.h"

#include "App/design/Appearance.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassPanelEdge.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/VexoTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace quiventra {

GlassPanel::GlassPanel(double radius, std::optional<double> padding, bool shadow, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_shadow(shadow), m_layout(new QVBoxLayout(this)) {
    const int inset = qRound(padding.value_or(0));
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(0);
    repaintOnGlassChanges(this);
    // Owned by the panel as its child; it follows the panel's size and stacking through events, so
    // no pointer is kept.
    new GlassPanelEdge(radius, this);
    if (shadow) {
        m_shadows = new GlassShadowCaster(this);
        refreshShadows();
        connect(&Appearance::shared(), &Appearance::changed, this, &GlassPanel::refreshShadows);
    }
}

void GlassPanel::refreshShadows() {
    // Needs the caster, which exists only with a shadow; both the call and the connection sit in
    // that branch.
    m_shadows->setShadows(PanelLook::resolve(GlassEnvironment::current(), true).shadows, m_radius);
}

void GlassPanel::paint(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look) {
    paintFill(painter, rect, radius, look);
    GlassPanelEdge::paint(painter, rect, radius, look);
}

void GlassPanel::paintFill(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = GlassPaint::roundedRect(rect, radius);
    if (look.solid) {
        painter.fillPath(shape, look.solidFill);
    } else {
        // The order matters, as each layer blends over those before it: material, vertical tint,
        // shade, then a diagonal sheen that is clear from sheenEnd onwards.
        painter.fillPath(shape, look.material);
        QLinearGradient tint(rect.topLeft(), rect.bottomLeft());
        tint.setColorAt(0, look.tintTop);
        tint.setColorAt(1, look.tintBottom);
        painter.fillPath(shape, tint);
        painter.fillPath(shape, look.shade);
        QLinearGradient sheen(rect.topLeft(), rect.bottomRight());
        sheen.setColorAt(0, look.sheen);
        sheen.setColorAt(PanelLook::sheenEnd, Qt::transparent);
        painter.fillPath(shape, sheen);
    }
    painter.restore();
}

void GlassPanel::paintEvent(QPaintEvent*) {
    m_picture.draw(*this, m_radius, PanelLook::resolve(GlassEnvironment::current(), m_shadow), paintFill);
}

} // namespace quiventra
