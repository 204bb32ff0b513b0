/*
 * Runs one animation from 0 to 1 and repaints the target at each step; owners restart it and read
 * progress() while painting.
 */
#include "App/design/GlassTransition.h"

#include <QWidget>

namespace quiventra {

namespace {

// One flag shared by all transitions.
bool& motion() {
    static bool enabled = true;
    return enabled;
}

} // namespace

GlassTransition::GlassTransition(QWidget* target, int durationMs, QEasingCurve curve) : QObject(target) {
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this, target] {
        target->update();
        emit advanced();
    });
}

void GlassTransition::restart() {
    // start() does nothing on a running animation, so it is stopped first. With motion off, the
    // stop alone makes progress() report 1.
    m_animation.stop();
    if (motion())
        m_animation.start();
}

void GlassTransition::restart(int durationMs) {
    m_animation.setDuration(durationMs);
    restart();
}

double GlassTransition::progress() const {
    // A transition never started also counts as complete.
    return isRunning() ? m_animation.currentValue().toDouble() : 1.0;
}

bool GlassTransition::isRunning() const {
    return m_animation.state() == QAbstractAnimation::Running;
}

void GlassTransition::setMotionEnabled(bool enabled) {
    motion() = enabled;
}

bool GlassTransition::motionEnabled() {
    return motion();
}

} // namespace quiventra
