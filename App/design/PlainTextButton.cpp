/*
 * Draws a button as bare text that can give way to a spinner. The setters store state and ask for
 * a repaint, and paintEvent() picks text or indicator from m_busy; while busy, each step of the
 * spin animation triggers another repaint and supplies the phase to draw.
 */
#include "App/design/PlainTextButton.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassProgressIndicator.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quiventra {

PlainTextButton::PlainTextButton(const QString& title, const QFont& font, GlassToken color, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_spin(GlassProgressIndicator::makeSpin(this)) {
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnGlassChanges(this);
}

void PlainTextButton::setColor(GlassToken color) {
    m_color = color;
    update();
}

void PlainTextButton::setUnderlined(bool underlined) {
    m_underlined = underlined;
    update();
}

void PlainTextButton::setBusy(bool busy) {
    // A repeated call must not start the running animation over.
    if (busy == m_busy)
        return;
    m_busy = busy;
    // With motion off the button still counts as busy and shows the indicator, but it stands
    // still.
    if (busy && GlassTransition::motionEnabled())
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize PlainTextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // At least the indicator's 12 in both directions, whether busy or not, so that a short title
    // does not make the button jump when the state changes.
    const double width = std::max(metrics.horizontalAdvance(text()), indicatorSize);
    const double height = std::max(metrics.height(), indicatorSize);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize PlainTextButton::minimumSizeHint() const {
    return sizeHint();
}

void PlainTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = Glass::current(m_color);
    if (m_busy) {
        GlassProgressIndicator::paint(painter, QRectF(rect()).center(), indicatorSize,
                                      m_spin->currentValue().toInt(), Glass::current(GlassToken::t3));
        return;
    }
    // The underline goes on a copy; setting it on the widget's own font would send a FontChange
    // from within painting.
    QFont shown = font();
    shown.setUnderline(m_underlined);
    painter.setFont(shown);
    painter.setPen(color);
    const QFontMetricsF metrics(shown);
    painter.drawText(rect(), Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, width()));
}

void PlainTextButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The size hint is measured from the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace quiventra
