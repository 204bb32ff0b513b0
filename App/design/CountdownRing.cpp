/*
 * Paints the share of a period that remains as a ring, with the number in its middle. setValue()
 * sends the single animation from the share now on screen to the new one; its steps request
 * repaints, and paintEvent() asks shownProgress() for the arc. The number and the arc's colour
 * follow the stored seconds at once, so only the arc's length glides.
 */
#include "App/design/CountdownRing.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quiventra {

CountdownRing::CountdownRing(int remaining, int period, QWidget* parent)
    : QWidget(parent), m_remaining(remaining), m_period(period), m_glide(new QVariantAnimation(this)) {
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(GlassFonts::mono(TextStyle::caption2, FontWeight::medium));
    m_glide->setDuration(1000);
    m_glide->setEasingCurve(QEasingCurve::Linear);
    // Start and end are equal and the animation is not started here, so the first arc stands still
    // at its share.
    m_glide->setStartValue(progress(remaining, period));
    m_glide->setEndValue(progress(remaining, period));
    connect(m_glide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnGlassChanges(this);
}

double CountdownRing::progress(int remaining, int period) {
    // The cast keeps this from being an integer division, which would give 0 whenever less than
    // the full period remains.
    return period >= 1 ? static_cast<double>(remaining) / period : 0.0;
}

QColor CountdownRing::arcColor(int remaining, const GlassEnvironment& environment) {
    return Glass::color(remaining > dangerSeconds ? GlassToken::accent : GlassToken::danger, environment);
}

void CountdownRing::setValue(int remaining, int period) {
    if (remaining == m_remaining && period == m_period)
        return;
    // Has to be read before the members change and the glide stops. Going from 30 to 29 of 30 with
    // no glide running, it is 1.0, and the arc then moves to about 0.967; read later, it would
    // already be the new share and nothing would glide.
    const double from = shownProgress();
    m_remaining = remaining;
    m_period = period;
    m_glide->stop();
    m_glide->setStartValue(from);
    m_glide->setEndValue(progress(remaining, period));
    // With motion off the animation stays stopped, so shownProgress() computes the new share
    // directly and the arc jumps there.
    if (GlassTransition::motionEnabled())
        m_glide->start();
    update();
}

double CountdownRing::shownProgress() const {
    if (m_glide->state() == QAbstractAnimation::Running)
        return m_glide->currentValue().toDouble();
    return progress(m_remaining, m_period);
}

QSize CountdownRing::sizeHint() const {
    return {static_cast<int>(side), static_cast<int>(side)};
}

void CountdownRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the frame, so nothing of it is cut off.
    const double inset = lineWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Glass::current(GlassToken::border), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);

    const double shown = shownProgress();
    // A share of 0.5 gives a span of -2880, half a turn clockwise from the start at 1440, which is
    // twelve o'clock.
    if (shown > 0) {
        painter.setPen(
            QPen(arcColor(m_remaining, GlassEnvironment::current()), lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt's angles run counter-clockwise from three o'clock in sixteenths of a degree.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(shown * 360 * 16));
    }
    painter.setPen(Glass::current(GlassToken::t3));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_remaining));
}

} // namespace quiventra
