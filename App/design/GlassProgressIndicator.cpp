/*
 * Draws a ring of fading spokes and turns it by stepping which spoke is brightest. A looping
 * animation supplies that step and asks for a repaint when its value changes; it runs only between
 * show and hide. The static painting functions take the step as an argument, so they work without
 * the widget.
 */
#include "App/design/GlassProgressIndicator.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace quiventra {

GlassProgressIndicator::GlassProgressIndicator(double size, QWidget* parent)
    : QWidget(parent), m_size(size), m_spin(makeSpin(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnGlassChanges(this);
}

QVariantAnimation* GlassProgressIndicator::makeSpin(QObject* parent) {
    auto* spin = new QVariantAnimation(parent);
    spin->setStartValue(0);
    // Integer values from 0 to 8 over 800 ms move on every 100 ms. Should the end value 8 be
    // painted, the remainder in paint() makes it the same as 0.
    spin->setEndValue(spokes);
    spin->setDuration(cycleMs);
    spin->setLoopCount(-1);
    return spin;
}

QSize GlassProgressIndicator::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void GlassProgressIndicator::paint(QPainter& painter, QPointF centre, double inner, double outer,
                                   double penWidth, int front, const QColor& color) {
    for (int i = 0; i < spokes; ++i) {
        // The quarter turn back puts spoke 0 at the top; with y growing downwards, the rest follow
        // clockwise.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        // Adding spokes keeps the remainder from going negative: with front 2, spoke 1 is 1 behind
        // and spoke 3 is 7 behind, for about 0.89 and 0.26 of the colour's alpha.
        const int behind = (front - i + spokes) % spokes;
        QColor spoke = color;
        spoke.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - 0.85 * behind / spokes)));
        painter.setPen(QPen(spoke, penWidth, Qt::SolidLine, Qt::RoundCap));
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

void GlassProgressIndicator::paint(QPainter& painter, QPointF centre, double size, int front,
                                   const QColor& color) {
    // A size of 32 doubles everything: spokes from 7 to 14 with a pen of 3.2.
    const double scale = size / 16;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, centre, 3.5 * scale, 7 * scale, 1.6 * scale, front % spokes, color);
    painter.restore();
}

void GlassProgressIndicator::showEvent(QShowEvent*) {
    // With motion off the animation is not started, and the spokes are painted at its current
    // value.
    if (GlassTransition::motionEnabled())
        m_spin->start();
}

void GlassProgressIndicator::hideEvent(QHideEvent*) {
    m_spin->stop();
}

void GlassProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 16 gives spokes from 3.75 to 7.5 with a pen of 1.6, slightly longer than the overload
    // taking a size would draw.
    const double outer = m_size / 2 - 0.5;
    paint(painter, QRectF(rect()).center(), outer / 2, outer, m_size / 10, m_spin->currentValue().toInt(),
          Glass::current(GlassToken::t3));
}

} // namespace quiventra
