/*
 * Paints a filled, thinly edged circle with a symbol in its middle, resolving the colours at each
 * paint.
 */
#include "App/design/SymbolDisc.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QPainter>

namespace quiventra {

SymbolDisc::SymbolDisc(const QString& systemImage, double gapBelow, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage) {
    const int side = static_cast<int>(size);
    // The extra height lies below the disc, which is painted from the top, so the gap stays empty.
    setFixedSize(side, side + static_cast<int>(gapBelow));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnGlassChanges(this);
}

void SymbolDisc::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Glass::current(GlassToken::fieldFill));
    painter.drawEllipse(disc);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Glass::current(GlassToken::line), 0.5));
    // A pen straddles its path, so moving in by half its 0.5 width keeps the line's outer edge on
    // the disc's.
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
    SymbolImage::paint(painter, disc, m_systemImage, symbolSize, Glass::current(GlassToken::t2));
}

} // namespace quiventra
