/*
 * A fixed-size widget that paints one symbol through SymbolImage. The colour is looked up from the
 * token at each paint, so a repaint is enough to pick up a new one.
 */
#include "App/design/SymbolView.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

SymbolView::SymbolView(const QString& systemImage, double size, GlassToken tint, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage), m_size(size), m_tint(tint), m_box(size, size) {
    // Clicks pass to the widget underneath, so a symbol inside a button does not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnGlassChanges(this);
}

void SymbolView::setSystemImage(const QString& name) {
    if (name == m_systemImage)
        return;
    m_systemImage = name;
    update();
}

void SymbolView::setTint(GlassToken tint) {
    m_tint = tint;
    update();
}

void SymbolView::setBoxSize(QSizeF box) {
    m_box = box;
    // The size policy is fixed, so the layout must be told to ask sizeHint() again.
    updateGeometry();
}

QSize SymbolView::sizeHint() const {
    return {static_cast<int>(std::ceil(m_box.width())), static_cast<int>(std::ceil(m_box.height()))};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SymbolImage::paint(painter, rect(), m_systemImage, m_size, Glass::current(m_tint));
}

} // namespace quiventra
