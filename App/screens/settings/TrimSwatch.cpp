/*
 * Paints a colour choice as a disc with its name below and, when checked, a check mark and an
 * outer ring. The disc sits inside a square cell at the top, and the name takes the height that
 * remains. Since nextCheckState is empty, a click alone does not change the selection; setSelected
 * does.
 */
#include "App/screens/settings/TrimSwatch.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

const QColor monoLight(250, 250, 250), monoDark(24, 24, 27), ink(9, 9, 11);

QColor opaque(const TrimColor& color) {
    return QColor::fromRgbF(static_cast<float>(color.red()), static_cast<float>(color.green()),
                            static_cast<float>(color.blue()));
}

QFont nameFont(bool selected) {
    return GlassFonts::sans(TextStyle::caption, selected ? FontWeight::semibold : FontWeight::regular);
}

} // namespace

TrimSwatch::TrimSwatch(const QString& name, std::optional<TrimColor> color, QWidget* parent)
    : QAbstractButton(parent), m_color(color) {
    setText(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Around the whole swatch, its name too: a ring round the disc alone would look like the
    // selection's.
    GlassFocusRing::attach(this, focusRadius);
    repaintOnGlassChanges(this);
}

void TrimSwatch::setSelected(bool selected) {
    setChecked(selected);
    update();
}

QSize TrimSwatch::sizeHint() const {
    // Measured in the semibold font whatever the state, so the hint stays the same when selection
    // changes the weight.
    const QFontMetricsF metrics(nameFont(true));
    return {static_cast<int>(std::ceil(std::max(box, metrics.horizontalAdvance(text())))),
            static_cast<int>(std::ceil(box + nameSpacing + metrics.height()))};
}

void TrimSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // box is 34 + 2 * 4 = 42, so in a swatch 100 wide the cell starts at (100 - 42) / 2 = 29, and
    // the inset below brings it back to the 34 of the disc.
    const QRectF cell(QPointF((width() - box) / 2, 0), QSizeF(box, box));
    const QRectF discRect = cell.adjusted(ringGap, ringGap, -ringGap, -ringGap);
    painter.setPen(Qt::NoPen);
    if (m_color) {
        painter.setBrush(opaque(*m_color));
    } else {
        QLinearGradient split(discRect.topLeft(), discRect.bottomRight());
        split.setColorAt(0.5, monoLight);
        // A second stop just past the first gives a hard edge along the diagonal instead of a
        // blend.
        split.setColorAt(0.5 + 1e-6, monoDark);
        painter.setBrush(split);
    }
    painter.drawEllipse(discRect);
    GlassPaint::strokeInside(painter, discRect, disc / 2, Glass::current(GlassToken::borderStrong), 1);
    if (isChecked()) {
        const QRectF mark(discRect.center() - QPointF(checkSize / 2, checkSize / 2),
                          QSizeF(checkSize, checkSize));
        // The mark lies across the split, where dark ink would vanish on the dark half, so a light
        // disc of 13 + 2 * 4 = 21 goes behind it.
        if (!m_color) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(monoLight);
            painter.drawEllipse(mark.adjusted(-4, -4, 4, 4));
        }
        const QColor tint = m_color ? opaque(m_color->onColor()) : ink;
        SymbolImage::paint(painter, mark, QStringLiteral("checkmark"), checkSize, tint);
        GlassPaint::strokeInside(painter, cell, box / 2, Glass::current(GlassToken::t1), ringWidth);
    }
    painter.setFont(nameFont(isChecked()));
    painter.setPen(Glass::current(isChecked() ? GlassToken::t1 : GlassToken::t3));
    // The name starts 42 + 6 = 48 from the top; one wider than the swatch is elided.
    const QRectF nameRect(0, box + nameSpacing, width(), height() - box - nameSpacing);
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

} // namespace quiventra
