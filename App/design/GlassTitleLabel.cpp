/*
 * Paints one line of text itself, looking up the token's colour at each paint so that a repaint is
 * enough to follow a change of look. The size hint asks for room for the whole text, and painting
 * elides it to the width the layout really gives.
 */
#include "App/design/GlassTitleLabel.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

GlassTitleLabel::GlassTitleLabel(const QString& text, const QFont& font, GlassToken color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    repaintOnGlassChanges(this);
}

void GlassTitleLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text, so layouts must ask for it again.
    updateGeometry();
    update();
}

void GlassTitleLabel::setOpacity(double opacity) {
    m_opacity = opacity;
    update();
}

QSize GlassTitleLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
            static_cast<int>(std::ceil(metrics.height()))};
}

QSize GlassTitleLabel::minimumSizeHint() const {
    // A width of 0 lets a layout squeeze the label, which then elides.
    return {0, sizeHint().height()};
}

void GlassTitleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setPen(Glass::current(m_color));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace quiventra
