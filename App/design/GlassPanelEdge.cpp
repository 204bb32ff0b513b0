/*
 * Draws a panel's outline on a transparent-to-mouse child that covers the whole panel. An event
 * filter on the panel keeps that child at full size and on top, while painting goes through a kept
 * picture that calls the static paint function.
 */
#include "App/design/GlassPanelEdge.h"

#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace quiventra {

namespace {

void paintRim(QPainter& painter, const QRectF& rect, double radius, const RimLook& rim) {
    QLinearGradient outer(rect.topLeft(), rect.bottomRight());
    outer.setStops(rim.outer);
    GlassPaint::strokeInside(painter, rect, radius, outer, RimLook::outerWidth);
    const double width = RimLook::outerWidth;
    // The highlight runs directly inside the outer line, so rect and radius both shrink by the
    // outer width and the two curves stay concentric.
    const QRectF inner = rect.adjusted(width, width, -width, -width);
    QLinearGradient highlight(inner.topLeft(), inner.bottomLeft());
    highlight.setColorAt(0, rim.highlight);
    highlight.setColorAt(RimLook::highlightEnd, Qt::transparent);
    GlassPaint::strokeInside(painter, inner, radius - width, highlight, RimLook::highlightWidth);
}

} // namespace

GlassPanelEdge::GlassPanelEdge(double radius, QWidget* panel) : QWidget(panel), m_radius(radius) {
    // The edge covers all of the content, so without this it would take the clicks meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(panel->rect());
    panel->installEventFilter(this);
    repaintOnGlassChanges(this);
}

void GlassPanelEdge::paint(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.contrastBorder)
        GlassPaint::strokeInside(painter, rect, radius, look.border, 1);
    else
        paintRim(painter, rect, radius, look.rim);
    painter.restore();
}

// The edge is in no layout, so it copies the panel's size itself. A new child is stacked above its
// older siblings, hence the raise. Events go on to the panel as usual.
bool GlassPanelEdge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void GlassPanelEdge::paintEvent(QPaintEvent*) {
    // Resolved without shadows, as paint reads only the border and rim parts of the look.
    m_picture.draw(*this, m_radius, PanelLook::resolve(GlassEnvironment::current(), false), paint);
}

} // namespace quiventra
