#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;
class QBrush;

// Painting helpers the glass pieces share.
namespace quiventra::GlassPaint {

// A rounded rectangle; a radius of at least half the short side gives a capsule.
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// Strokes the shape's outline inside its edge with `width`, as a border drawn within the bounds.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, double width);

// Linear blend of two colours, alpha included; t = 0 gives `from`.
QColor mix(const QColor& from, const QColor& to, double t);
double mix(double from, double to, double t);
// An absent colour blends as clear; absent when both are.
std::optional<QColor> mix(const std::optional<QColor>& from, const std::optional<QColor>& to, double t);

// The look `t` of the way from `from` to `to` (all of `to` from 1 on): each of `members` mixed, every
// other member as in `to`.
template <class Look, class... Member>
Look blend(const Look& from, const Look& to, double t, Member Look::*... members) {
    if (t >= 1)
        return to;
    Look look = to;
    ((look.*members = mix(from.*members, to.*members, t)), ...);
    return look;
}

} // namespace quiventra::GlassPaint
