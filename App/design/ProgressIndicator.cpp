/*
 * Draws a ring of fading spokes and steps the brightest one round with a looping animation. Each
 * change of the animation's value schedules a repaint, and the paint event reduces that value to a
 * front spoke for the static painter. The animation starts on show and stops on hide, so a hidden
 * indicator asks for no repaints.
 */
#include "App/design/ProgressIndicator.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace quiventra {

ProgressIndicator::ProgressIndicator(double size, GlassToken tint, QWidget* parent)
    : QWidget(parent), m_size(size), m_tint(tint), m_spin(makeSpin(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnGlassChanges(this);
}

QVariantAnimation* ProgressIndicator::makeSpin(QObject* parent) {
    auto* spin = new QVariantAnimation(parent);
    spin->setStartValue(0);
    // The integer value rises linearly from 0 to 8, so each spoke leads for 800 / 8 = 100 ms.
    spin->setEndValue(spokes);
    spin->setDuration(800);
    spin->setLoopCount(-1);
    return spin;
}

int ProgressIndicator::front() const {
    // The end value 8 can be reported as a loop closes; the remainder folds it back to spoke 0.
    return m_spin->currentValue().toInt() % spokes;
}

void ProgressIndicator::paint(QPainter& painter, QPointF centre, double size, int front,
                              const QColor& color) {
    // The proportions of the 16 pt indicator: spokes from 3.5 to 7 pt out, 1.6 pt wide.
    const double scale = size / small;
    // The painter belongs to the caller, whose pen and render hints must survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < spokes; ++i) {
        // A quarter turn back puts spoke 0 at twelve o'clock; y grows downwards, so higher indices
        // go clockwise and spoke 2 points right.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        // Adding the count first keeps the remainder from going negative: with front 1, spoke 6 is
        // (1 - 6 + 8) % 8 = 3 steps behind.
        const int behind = (front - i + spokes) % spokes;
        QColor spoke = color;
        // The front spoke keeps the colour's full alpha, and the last, 7 behind, keeps 1 - 0.85 *
        // 7 / 8, about 26% of it.
        spoke.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - 0.85 * behind / spokes)));
        painter.setPen(QPen(spoke, 1.6 * scale, Qt::SolidLine, Qt::RoundCap));
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * 3.5 * scale, centre + direction * 7 * scale);
    }
    painter.restore();
}

QSize ProgressIndicator::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_size, front(), Glass::current(m_tint));
}

void ProgressIndicator::showEvent(QShowEvent*) {
    // With motion off the spokes are still painted, with the front one standing still.
    if (GlassTransition::motionEnabled())
        m_spin->start();
}

void ProgressIndicator::hideEvent(QHideEvent*) {
    m_spin->stop();
}

} // namespace quiventra
