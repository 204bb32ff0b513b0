/*
 * Turns a symbol name into a tinted square image and draws it. The name leads through SymbolTable
 * to an SVG file, which is rendered at the wanted number of device pixels and recoloured. paint()
 * gets its picture from image(), which asks its cache before it touches the disk. That cache is
 * one unlocked static shared by all callers, so calls must not overlap on different threads.
 */
#include "App/design/SymbolImage.h"

#include "App/design/SymbolTable.h"
#include "QuiventraKit/platform/ResourceBundle.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quiventra {

namespace {

// Enough for every symbol of a window in a few sizes and colours.
constexpr int cacheEntries = 512;

QString iconPath(const QString& symbolName) {
    const QString file = SymbolTable::iconFile(symbolName);
    if (file.isEmpty() || SymbolImage::iconDirectory().isEmpty())
        return {};
    return QDir(SymbolImage::iconDirectory()).filePath(file);
}

QImage render(const QString& path, int pixels, const QColor& color) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the alpha already drawn and replaces the colour, so the fill tints the
    // strokes with their soft edges and leaves the background transparent. The icon's own colours
    // do not matter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace

QString SymbolImage::iconDirectory() {
    // Worked out on the first call and kept; a resource folder that changes later is not noticed.
    static const QString directory =
        ResourceBundle::directory().isEmpty()
            ? QString()
            : QDir(ResourceBundle::directory()).filePath(QStringLiteral("symbols"));
    return directory;
}

bool SymbolImage::isAvailable(const QString& symbolName) {
    const QString path = iconPath(symbolName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage SymbolImage::image(const QString& symbolName, double size, const QColor& color,
                          qreal devicePixelRatio) {
    // Rounded up so that a fraction never trims the symbol: size 13 at ratio 1.5 is 19.5, which
    // gives 20 pixels.
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    if (pixels <= 0)
        return {};
    static QCache<QString, QImage> cache(cacheEntries);
    const QString key =
        symbolName + u'|' + QString::number(pixels) + u'|' + QString::number(color.rgba(), 16);
    if (const QImage* cached = cache.object(key))
        return *cached;
    const QString path = iconPath(symbolName);
    QImage rendered = path.isEmpty() ? QImage() : render(path, pixels, color);
    rendered.setDevicePixelRatio(devicePixelRatio);
    // The cache owns the copy and may delete it at a later insert, so callers get an image by
    // value and not a pointer into it. A null image is stored too, which spares a missing icon
    // repeated lookups.
    cache.insert(key, new QImage(rendered));
    return rendered;
}

void SymbolImage::paint(QPainter& painter, const QRectF& box, const QString& symbolName, double size,
                        const QColor& color) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage symbol = image(symbolName, size, color, ratio);
    if (symbol.isNull())
        return;
    // Drawn at its own pixel size on whole device pixels: scaling a rendered symbol by a fraction of a
    // pixel would drop or double a row of its thin strokes.
    const double side = symbol.width() / ratio;
    // The corner is rounded in device pixels and then taken back to logical ones. With centre 10,
    // side 13 and ratio 1 the corner 3.5 becomes 4.
    const QPointF corner(std::round((box.center().x() - side / 2) * ratio) / ratio,
                         std::round((box.center().y() - side / 2) * ratio) / ratio);
    painter.drawImage(corner, symbol);
}

} // namespace quiventra
