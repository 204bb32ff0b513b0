#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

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

} // namespace quiventra::GlassPaint
