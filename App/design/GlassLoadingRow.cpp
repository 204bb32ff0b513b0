/*
 * Paints a spinner and its caption as one centred group. An animation started on show and stopped
 * on hide drives it: each new value asks for a repaint, and paintEvent() reads the current value
 * to draw the indicator. A hidden row therefore causes no animation work.
 */
#include "App/design/GlassLoadingRow.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassProgressIndicator.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quiventra {

GlassLoadingRow::GlassLoadingRow(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_spin(GlassProgressIndicator::makeSpin(this)) {
    setFont(GlassFonts::mono(TextStyle::caption, FontWeight::medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
    // The empty overload picks the update() without arguments; the value itself is read while
    // painting.
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnGlassChanges(this);
}

// A caption 100 wide and 14 high gives 16 + 10 + 100 = 126 by 16 + 2 * 8 = 32, as the indicator is
// the taller part.
QSize GlassLoadingRow::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double width = indicatorSize + spacing + metrics.horizontalAdvance(m_text);
    const double height = std::max(indicatorSize, metrics.height()) + 2 * verticalPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void GlassLoadingRow::showEvent(QShowEvent*) {
    // Asked at each show, so a changed motion setting counts from the next one. With motion off
    // the indicator is drawn standing still.
    if (GlassTransition::motionEnabled())
        m_spin->start();
}

void GlassLoadingRow::hideEvent(QHideEvent*) {
    m_spin->stop();
}

void GlassLoadingRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    // The caption gives way when space is short. In a row 226 wide, a caption of 100 starts the
    // group at 50; in one 90 wide it is cut to 64 and the group starts at 0.
    const double textWidth = std::min(metrics.horizontalAdvance(m_text), width() - indicatorSize - spacing);
    const double left = (width() - (indicatorSize + spacing + textWidth)) / 2;
    const double middle = height() / 2.0;
    const QColor color = Glass::current(GlassToken::t3);

    const QPointF centre(left + indicatorSize / 2, middle);
    GlassProgressIndicator::paint(painter, centre, 3.5, 7, 1.6, m_spin->currentValue().toInt(), color);
    painter.setPen(color);
    const QRectF textBox(left + indicatorSize + spacing, 0, textWidth, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_text, Qt::ElideRight, textWidth));
}

} // namespace quiventra
