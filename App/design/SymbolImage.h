#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace quiventra {

// Symbols drawn from their SVG icons, tinted in one colour. A symbol of size s fills an s by s square
// (s in points of the design, one logical pixel each). Rendered images are cached by name, pixel size
// and colour; an unknown name or a missing icon file draws nothing.
class SymbolImage {
public:
    // The tinted symbol at `size` points for a device pixel ratio; a null image when unavailable.
    static QImage image(const QString& symbolName, double size, const QColor& color, qreal devicePixelRatio);

    // Draws the symbol centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, const QString& symbolName, double size,
                      const QColor& color);

    // Whether the symbol's icon file is there to draw.
    static bool isAvailable(const QString& symbolName);

    // The directory holding the icon files: "symbols" in the resource folder.
    static QString iconDirectory();
};

} // namespace quiventra
