/*
 * Paints a short text on a capsule in three layers: the fill, an optional stroke inside its edge,
 * then the text. The look holds colour tokens that are resolved at each paint, so theme changes
 * need only a repaint.
 */
#include "App/screens/settings/CapsuleBadge.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

CapsuleBadge::CapsuleBadge(const QString& text, Look look, QWidget* parent)
    : QWidget(parent), m_text(text), m_look(look) {
    setFont(GlassFonts::mono(TextStyle::caption2, FontWeight::medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    repaintOnGlassChanges(this);
}

QSize CapsuleBadge::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Padding is added before rounding up: text 40.2 wide and 12.5 high gives 54.2 and 16.5, so 55
    // by 17.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text) + 2 * horizontalPadding)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding))};
}

void CapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QColor fill = Glass::current(m_look.fill);
    // Scales the token's own alpha instead of replacing it: 0.5 at a fill opacity of 0.14 becomes
    // 0.07.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * m_look.fillOpacity));
    painter.fillPath(GlassPaint::capsule(bounds), fill);
    // A radius of half the height makes the stroke follow the capsule's round ends.
    if (m_look.stroke)
        GlassPaint::strokeInside(painter, bounds, bounds.height() / 2, Glass::current(*m_look.stroke),
                                 strokeWidth);
    painter.setPen(Glass::current(m_look.text));
    painter.drawText(bounds, Qt::AlignCenter, m_text);
}

} // namespace quiventra
