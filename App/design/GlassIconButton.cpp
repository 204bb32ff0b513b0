/*
 * Draws a square symbol button and tracks the states that change its look. Pointer, press and
 * enabled changes all end in stateChanged(), which stores a start look, restarts the transition
 * and asks for a repaint. Painting then takes currentLook(), a mix of the start look and the
 * target resolved for the present state. Painting, hit testing and the focus ring share one
 * geometry, the centred square.
 */
#include "App/design/GlassIconButton.h"

#include "App/design/GlassFocusRing.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"
#include "App/design/SymbolImage.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quiventra {

GlassIconButton::GlassIconButton(const QString& systemImage, bool outlined, std::optional<double> size,
                                 QWidget* parent)
    : QAbstractButton(parent), m_systemImage(systemImage), m_outlined(outlined), m_size(size),
      m_transition(new GlassTransition(this, 140)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ring gets a function and not a fixed shape, because the square's position depends on the
    // widget's size, which can change after construction.
    GlassFocusRing::attach(this, [this] {
        return GlassFocusRing::Shape{square(), GlassIconButtonStyle::cornerRadius(m_size)};
    });
    m_fromLook = currentLook();
    repaintOnGlassChanges(this);
    connect(this, &QAbstractButton::pressed, this, &GlassIconButton::stateChanged);
    connect(this, &QAbstractButton::released, this, &GlassIconButton::stateChanged);
}

void GlassIconButton::setSystemImage(const QString& name) {
    m_systemImage = name;
    update();
}

// Qt clears isDown() and emits released when a held pointer is dragged off the button, so the
// pressed state ends there too.
ButtonState GlassIconButton::state() const {
    return {isEnabled(), m_hovering, isDown()};
}

// The five fields named for the blend are all that the look has. With no transition the progress
// counts as 1, the end of the blend.
GlassIconButtonLook GlassIconButton::currentLook() const {
    const GlassIconButtonLook target =
        GlassIconButtonStyle::resolve(m_outlined, state(), GlassEnvironment::current());
    return GlassPaint::blend(m_fromLook, target, m_transition ? m_transition->progress() : 1,
                             &GlassIconButtonLook::fill, &GlassIconButtonLook::foreground,
                             &GlassIconButtonLook::stroke, &GlassIconButtonLook::scale,
                             &GlassIconButtonLook::opacity);
}

void GlassIconButton::stateChanged() {
    m_fromLook = currentLook();
    m_transition->restart();
    update();
}

QRectF GlassIconButton::square() const {
    const double side = GlassIconButtonStyle::side(m_size);
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QSize GlassIconButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(GlassIconButtonStyle::side(m_size)));
    return {side, side};
}

void GlassIconButton::paintEvent(QPaintEvent*) {
    const GlassIconButtonLook look = currentLook();
    const double radius = GlassIconButtonStyle::cornerRadius(m_size);
    const QRectF box = square();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    // Moving the origin to the centre and back makes the scale act about the middle. At 0.96 a
    // side of 28 shrinks to 26.88, 0.56 in from each edge; without the two moves it would shift
    // towards the widget's top left corner.
    painter.translate(box.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-box.center());
    painter.fillPath(GlassPaint::roundedRect(box, radius), look.fill);
    if (look.stroke)
        GlassPaint::strokeInside(painter, box, radius, *look.stroke, 0.5);
    SymbolImage::paint(painter, box, m_systemImage, GlassIconButtonStyle::symbolSize(m_size),
                       look.foreground);
}

// Points in the cut-off corners do not count as hits. The unscaled square is tested, so the shrink
// while pressed does not move the target's edge.
bool GlassIconButton::hitButton(const QPoint& position) const {
    return GlassPaint::roundedRect(square(), GlassIconButtonStyle::cornerRadius(m_size))
        .contains(QPointF(position));
}

void GlassIconButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    stateChanged();
}

void GlassIconButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    stateChanged();
}

// QWidget has no signal for a change of the enabled state, so it is caught here.
void GlassIconButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        stateChanged();
}

} // namespace quiventra
