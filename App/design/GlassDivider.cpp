/*
 * Paints a hairline along the top half of a widget one pixel high, which lets mouse events through
 * to whatever lies beneath and repaints when the glass look changes.
 */
#include "App/design/GlassDivider.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"

#include <QPainter>

namespace quiventra {

GlassDivider::GlassDivider(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnGlassChanges(this);
}

void GlassDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 0.5), Glass::current(GlassToken::line));
}

} // namespace quiventra
