/*
 * Draws a rounded-square chip with letters or a symbol in it. The look's resolve() turns a side
 * and an emphasis into numbers and colours, and the static paint() draws from those and its
 * arguments alone, so it needs no widget. The widget's own paintEvent() resolves the look at each
 * paint and stores none, so a repaint is enough to follow the environment.
 */
#include "App/design/GlassIconChip.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace quiventra {

// Radius and content sizes scale with the side, while the stroke width keeps its default. A side
// of 30 gives a radius of 9, letters of 13.2 and a symbol of 12.6.
GlassIconChipLook GlassIconChipLook::resolve(double size, bool emphasized,
                                             const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    GlassIconChipLook look;
    look.side = size;
    look.cornerRadius = 0.3 * size;
    // An emphasized chip has the same colour at both stops and so looks flat; only a plain one
    // shows a gradient.
    look.fillTop = token(emphasized ? GlassToken::accentSoft : GlassToken::chipFill);
    look.fillBottom = token(emphasized ? GlassToken::accentSoft : GlassToken::fieldFill);
    look.stroke = token(GlassToken::line);
    look.monogramColor = token(emphasized ? GlassToken::accentText : GlassToken::t1);
    look.symbolColor = token(emphasized ? GlassToken::accentText : GlassToken::t2);
    look.monogramSize = 0.44 * size;
    look.symbolSize = 0.42 * size;
    return look;
}

GlassIconChip::GlassIconChip(const QString& systemImage, std::optional<QString> monogram, double size,
                             bool emphasized, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage), m_monogram(std::move(monogram)), m_size(size),
      m_emphasized(emphasized) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Lets clicks and hovering reach the widget underneath, so the chip leaves no dead spot in a
    // row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnGlassChanges(this);
}

// A repaint is enough, since the size hint depends on m_size and not on the content.
void GlassIconChip::setContent(const QString& systemImage, std::optional<QString> monogram) {
    m_systemImage = systemImage;
    m_monogram = std::move(monogram);
    update();
}

QSize GlassIconChip::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void GlassIconChip::paint(QPainter& painter, const QRectF& box, const QString& systemImage,
                          const std::optional<QString>& monogram, const GlassIconChipLook& look) {
    // The painter may belong to a caller that goes on drawing, so its pen, brush, font and hints
    // are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, look.fillTop);
    fill.setColorAt(1, look.fillBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, look.cornerRadius, look.cornerRadius);

    // A pen is centred on its path, so the path moves in by half the width to keep the line inside
    // the box. The radius shrinks by as much to keep the curves parallel: 9 becomes 8.75 for a 0.5
    // line.
    const double half = look.strokeWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.stroke, look.strokeWidth));
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), look.cornerRadius - half,
                            look.cornerRadius - half);

    if (monogram && !monogram->isEmpty()) {
        painter.setFont(GlassFonts::named(QStringLiteral("IBMPlexSans-SmBld"), look.monogramSize));
        painter.setPen(look.monogramColor);
        painter.drawText(box, Qt::AlignCenter, *monogram);
    } else {
        SymbolImage::paint(painter, box, systemImage, look.symbolSize, look.symbolColor);
    }
    painter.restore();
}

void GlassIconChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, box, m_systemImage, m_monogram,
          GlassIconChipLook::resolve(m_size, m_emphasized, GlassEnvironment::current()));
}

} // namespace quiventra
