/*
 * Paints a single symbol centred on the widget's rectangle and leaves clicks and keys to the base
 * button class. The tint is kept as a token and resolved at each paint, so a repaint picks up the
 * current appearance.
 */
#include "App/design/SymbolButton.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

SymbolButton::SymbolButton(const QString& systemImage, double size, GlassToken tint, QWidget* parent)
    : QAbstractButton(parent), m_systemImage(systemImage), m_size(size), m_tint(tint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, GlassFocusRing::capsule);
    repaintOnGlassChanges(this);
}

QSize SymbolButton::sizeHint() const {
    // Rounding up keeps a fractional size from being clipped: 13.5 asks for 14.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SymbolImage::paint(painter, rect(), m_systemImage, m_size, Glass::current(m_tint));
}

} // namespace quiventra
