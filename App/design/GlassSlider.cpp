/*
 * Turns a horizontal QSlider into one whose knob goes to the pointer. A left press or drag passes
 * the pointer's x through valueAt() to setValue(), while painting goes the other way, from value()
 * through knobRect() to a place on the track. The two mappings must stay inverses of each other,
 * or the knob would land away from the pointer.
 */
#include "App/design/GlassSlider.h"

#include "App/design/Glass.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/ShadowCache.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quiventra {

GlassSlider::GlassSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    repaintOnGlassChanges(this);
}

QRectF GlassSlider::knobRect() const {
    // At least 1, so an empty range puts the knob at the left end instead of dividing by zero.
    // With a range of 0 to 100, value 25 and width 218, x is 0.25 * 200 = 50.
    const double span = std::max(1, maximum() - minimum());
    const double fraction = (value() - minimum()) / span;
    const double x = fraction * (width() - knobSize);
    // The class's own constant `height` hides QWidget's method, hence the qualified call.
    return {x, (QSlider::height() - knobSize) / 2, knobSize, knobSize};
}

int GlassSlider::valueAt(double x) const {
    const double room = std::max(1.0, width() - knobSize);
    // The pointer stands for the knob's centre: at width 218, x = 59 gives 50 / 200, so 25 in 0 to
    // 100. Past the track's ends the clamp holds the limits.
    const double fraction = std::clamp((x - knobSize / 2) / room, 0.0, 1.0);
    return minimum() + static_cast<int>(std::lround(fraction * (maximum() - minimum())));
}

void GlassSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    setSliderDown(true);
    setValue(valueAt(event->position().x()));
    event->accept();
}

void GlassSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    setValue(valueAt(event->position().x()));
    event->accept();
}

QSize GlassSlider::sizeHint() const {
    return {200, static_cast<int>(height)};
}

QSize GlassSlider::minimumSizeHint() const {
    return {static_cast<int>(3 * knobSize), static_cast<int>(height)};
}

void GlassSlider::paintEvent(QPaintEvent*) {
    const GlassEnvironment environment = GlassEnvironment::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    const QRectF knob = knobRect();
    const QRectF track(knobSize / 2, (QSlider::height() - trackHeight) / 2, width() - knobSize, trackHeight);
    painter.fillPath(GlassPaint::capsule(track), Glass::color(GlassToken::border, environment));
    QRectF filled = track;
    // Ends at the knob's centre, so the knob, painted later, covers the fill's round end.
    filled.setRight(knob.center().x());
    painter.fillPath(GlassPaint::capsule(filled), Glass::color(GlassToken::accent, environment));
    ShadowCache::paint(painter, knob, knobSize / 2, {QColor::fromRgbF(0, 0, 0, 0.28f), 2, {0, 1}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (hasFocus())
        GlassPaint::strokeInside(painter, knob, knobSize / 2, Glass::color(GlassToken::accent, environment),
                                 1.5);
}

} // namespace quiventra
