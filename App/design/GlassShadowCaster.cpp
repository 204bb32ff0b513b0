/*
 * Holds a list of shadows and a corner radius, and paints them around the target in list order. A
 * change goes through setShadows(), which stores both values before calling follow() and asking
 * for a repaint.
 */
#include "App/design/GlassShadowCaster.h"

#include "App/design/ShadowCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quiventra {

GlassShadowCaster::GlassShadowCaster(QWidget* target) : OutsetOverlay(target, Stacking::under) {
    // Called from this body because virtual calls made in the base constructor would not reach the
    // overrides of reach() and wanted().
    follow();
}

void GlassShadowCaster::setShadows(const QList<GlassShadow>& shadows, double radius) {
    if (shadows == m_shadows && radius == m_radius)
        return;
    m_shadows = shadows;
    m_radius = radius;
    follow();
    update();
}

QMargins GlassShadowCaster::reach(const QList<GlassShadow>& shadows) {
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const GlassShadow& shadow : shadows) {
        // A margin of 10, a spread of 2 and a downward offset of 4 reach 8 above, 16 below and 12
        // to each side. Each side keeps its largest value and does not fall below zero.
        const double spread = ShadowCache::margin(shadow.blur) + shadow.spread;
        left = std::max(left, spread - shadow.offset.x());
        right = std::max(right, spread + shadow.offset.x());
        top = std::max(top, spread - shadow.offset.y());
        bottom = std::max(bottom, spread + shadow.offset.y());
    }
    return {static_cast<int>(std::ceil(left)), static_cast<int>(std::ceil(top)),
            static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
}

void GlassShadowCaster::paintEvent(QPaintEvent*) {
    if (!target())
        return;
    QPainter painter(this);
    const QRectF shape = targetRect();
    for (const GlassShadow& shadow : m_shadows)
        ShadowCache::paint(painter, shape, m_radius, shadow);
}

} // namespace quiventra
