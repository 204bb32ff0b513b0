/*
 * Builds the rounded paths, inside strokes and colour blends that the glass widgets draw with. A
 * capsule is the rounded rectangle at its largest radius, and an inside stroke is one shrunk by
 * half the pen. The colour blends keep no state and rest on one premultiplied mix.
 */
#include "App/design/GlassPaint.h"

#include <QPainter>

#include <algorithm>

namespace quiventra {

QPainterPath GlassPaint::roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // Capped at half the short side, so in a 100 by 20 rect a radius of 14 becomes 10.
    const double clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

QPainterPath GlassPaint::capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void GlassPaint::strokeInside(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush,
                              double width) {
    const double half = width / 2;
    QPen pen(brush, width);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: width 2 on radius 11
    // follows an outline 1 further in with radius 10.
    painter.drawPath(roundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    painter.restore();
}

QColor GlassPaint::mix(const QColor& from, const QColor& to, double t) {
    const auto lerp = [t](float a, float b) {
        return static_cast<float>(a + (b - a) * t);
    };
    // Blend premultiplied, so fading to or from clear keeps the colour instead of passing through black.
    const float fromAlpha = from.alphaF(), toAlpha = to.alphaF();
    const float alpha = lerp(fromAlpha, toAlpha);
    // Also keeps the division below from dividing by zero.
    if (alpha <= 0)
        return QColor::fromRgbF(to.redF(), to.greenF(), to.blueF(), 0);
    const auto channel = [&](float a, float b) {
        // Dividing by alpha undoes the premultiplying: opaque red to clear blue at t = 0.5 gives
        // pure red at alpha 0.5.
        return std::clamp(lerp(a * fromAlpha, b * toAlpha) / alpha, 0.f, 1.f);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), alpha);
}

double GlassPaint::mix(double from, double to, double t) {
    return from + (to - from) * t;
}

std::optional<QColor> GlassPaint::mix(const std::optional<QColor>& from, const std::optional<QColor>& to,
                                      double t) {
    if (!from && !to)
        return std::nullopt;
    return mix(from.value_or(Qt::transparent), to.value_or(Qt::transparent), t);
}

} // namespace quiventra
