/*
 * Fills a bar with the regular material, reading the scheme at each paint and storing no colour,
 * so a repaint is enough to follow a change.
 */
#include "App/design/GlassMaterialBar.h"

#include "App/design/Appearance.h"
#include "App/design/GlassMaterial.h"
#include "App/design/GlassRepaint.h"

#include <QPainter>

namespace quiventra {

GlassMaterialBar::GlassMaterialBar(QWidget* parent) : QWidget(parent) {
    repaintOnGlassChanges(this);
}

void GlassMaterialBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), GlassMaterial::regular(Appearance::shared().scheme()));
}

} // namespace quiventra
