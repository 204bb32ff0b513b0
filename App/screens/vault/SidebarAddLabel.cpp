/*
 * Paints a sidebar button by hand: a rounded hover fill, a plus symbol and an elided title in one
 * row of fixed height. The hover fade made in the constructor supplies both colours at each paint,
 * so fill and foreground change together. The size hint and the painting build on the same
 * constants and font, and must stay in step for the title to fit at its hinted width.
 */
#include "App/screens/vault/SidebarAddLabel.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

QFont titleFont() {
    return GlassFonts::sans(TextStyle::body);
}

} // namespace

SidebarAddLabel::SidebarAddLabel(const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_hover(new HoverFade(this, 140)) {
    setText(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, radius);
    setFixedHeight(static_cast<int>(rowHeight));
    repaintOnGlassChanges(this);
}

QSize SidebarAddLabel::sizeHint() const {
    // Two paddings of 10, the symbol's 20 and the gap of 10 make 50; a title 63.2 wide gives
    // 113.2, rounded up to 114 so that no fraction is lost and the title elided.
    const double width =
        2 * horizontalPadding + symbolBox + spacing + QFontMetricsF(titleFont()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(rowHeight)};
}

void SidebarAddLabel::paintEvent(QPaintEvent*) {
    const GlassEnvironment environment = GlassEnvironment::current();
    const QColor background = m_hover->current(Qt::transparent, Glass::color(GlassToken::hover, environment));
    const QColor foreground = m_hover->current(Glass::color(GlassToken::t4, environment),
                                               Glass::color(GlassToken::t2, environment));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::roundedRect(rect(), radius), background);
    double x = horizontalPadding;
    SymbolImage::paint(painter, QRectF(x, 0, symbolBox, rowHeight), QStringLiteral("plus"), symbolSize,
                       foreground);
    x += symbolBox + spacing;
    // The title starts at 10 + 20 + 10 = 40, so a row 200 wide leaves it 150. The clamp keeps a
    // row narrower than 50 from asking for a negative width.
    const double available = std::max(0.0, width() - horizontalPadding - x);
    painter.setFont(titleFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, available, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont()).elidedText(text(), Qt::ElideRight, available));
}

} // namespace quiventra
