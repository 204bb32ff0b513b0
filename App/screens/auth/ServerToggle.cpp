/*
 * Paints a checkable row by hand: a symbol at the left, elided text in the middle and a chevron at
 * the right edge. The size hints and the painting share the same constants, so a changed size
 * moves both together.
 */
#include "App/screens/auth/ServerToggle.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

ServerToggle::ServerToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFont(GlassFonts::mono(TextStyle::caption));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    // The colour is read anew in each paintEvent, so a repaint is enough to follow a changed
    // appearance.
    repaintOnGlassChanges(this);
}

QSize ServerToggle::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A text 100 wide gives 11 + 8 + 100 + 8 + 10 = 137.
    const double width = symbolSize + spacing + metrics.horizontalAdvance(text()) + spacing + chevronSize;
    const double height = std::max(metrics.height(), symbolSize);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize ServerToggle::minimumSizeHint() const {
    // 11 + 16 + 10 = 37 leaves no room for text, so a layout may shrink the row and let the text
    // be elided.
    return {static_cast<int>(symbolSize + 2 * spacing + chevronSize), sizeHint().height()};
}

void ServerToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Glass::current(GlassToken::t4);
    const double middle = height() / 2.0;
    SymbolImage::paint(painter, QRectF(0, middle - symbolSize / 2, symbolSize, symbolSize),
                       QStringLiteral("server.rack"), symbolSize, color);

    const QRectF chevron(width() - chevronSize, middle - chevronSize / 2, chevronSize, chevronSize);
    painter.save();
    // Rotation turns around the origin, so the origin moves to the chevron's centre first and back
    // afterwards.
    painter.translate(chevron.center());
    if (isChecked())
        painter.rotate(90);
    painter.translate(-chevron.center());
    SymbolImage::paint(painter, chevron, QStringLiteral("chevron.right"), chevronSize, color);
    painter.restore();

    const double left = symbolSize + spacing;
    // In a row 200 wide the text gets 190 - 8 - 19 = 163; the lower bound keeps a very narrow row
    // from giving a negative width.
    const double available = std::max(0.0, chevron.left() - spacing - left);
    const QFontMetricsF metrics(font());
    painter.setPen(color);
    painter.drawText(QRectF(left, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideMiddle, available));
}

} // namespace quiventra
