#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace quiventra {

// The seconds left of a one-time code: a ring whose arc drains clockwise from twelve o'clock, with
// the number in its middle. Each change of the seconds glides the arc there over 1 s, linearly.
// Decoration beside the code; the code row speaks the seconds.
class CountdownRing : public QWidget {
    Q_OBJECT

public:
    static constexpr double side = 30, lineWidth = 3;
    static constexpr int dangerSeconds = 5;

    CountdownRing(int remaining, int period, QWidget* parent = nullptr);

    int remaining() const { return m_remaining; }
    int period() const { return m_period; }
    void setValue(int remaining, int period);
    // The arc's share of the circle being painted now (mid-glide between two values).
    double shownProgress() const;

    // remaining / period, or 0 for a period below 1.
    static double progress(int remaining, int period);
    // The accent, or the danger colour for the last five seconds.
    static QColor arcColor(int remaining, const GlassEnvironment& environment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_remaining;
    int m_period;
    QVariantAnimation* m_glide;
};

} // namespace quiventra
