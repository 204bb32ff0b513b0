#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace quiventra {

// The progress of one short change of look (hover, press, focus), 0 to 1 along an ease-out curve,
// repainting the widget on every frame. A widget keeps the look it showed when the change began and
// blends it into the new one by progress(). With motion off (tests, the gallery) every change is
// complete at once.
class GlassTransition : public QObject {
    Q_OBJECT

public:
    GlassTransition(QWidget* target, int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);

    // Starts again from 0, with the duration given at construction or the one given here.
    void restart();
    void restart(int durationMs);
    // 1 when no change is under way.
    double progress() const;
    bool isRunning() const;

    static void setMotionEnabled(bool enabled);
    static bool motionEnabled();

signals:
    // After each step of the change, once the target has been asked to repaint.
    void advanced();

private:
    QVariantAnimation m_animation;
};

} // namespace quiventra
