#include "App/design/ShadowCache.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace quiventra {

namespace {

// Room for every panel, card and button of a few windows.
constexpr qsizetype cacheBytes = 64 * 1024 * 1024;

QCache<QString, QImage>& cache() {
    static QCache<QString, QImage> images(cacheBytes);
    return images;
}

int& renders() {
    static int count = 0;
    return count;
}

// One box-blur pass of the given radius over each row (stride 1) or column (stride = width).
void boxPass(std::vector<float>& values, int count, int lines, int step, int lineStep, int radius) {
    std::vector<float> line(count);
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float* base = values.data() + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < count; ++i)
            line[i] = base[static_cast<size_t>(i) * step];
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < count) ? line[i] : 0;
        for (int i = 0; i < count; ++i) {
            base[static_cast<size_t>(i) * step] = sum * scale;
            const int out = i - radius, in = i + radius + 1;
            sum += (in < count ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
}

// Three box passes each way approximate a Gaussian of standard deviation sigma.
void gaussianBlur(QImage& alpha, double sigma) {
    const int width = alpha.width(), height = alpha.height();
    const double boxWidth = std::sqrt(4.0 * sigma * sigma + 1);
    const int radius = static_cast<int>(std::lround((boxWidth - 1) / 2));
    if (radius < 1)
        return;
    std::vector<float> values(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values[static_cast<size_t>(y) * width + x] = alpha.constScanLine(y)[x];
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(values, width, height, 1, width, radius);
        boxPass(values, height, width, width, 1, radius);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha.scanLine(y)[x] =
                static_cast<uchar>(std::clamp(values[static_cast<size_t>(y) * width + x], 0.f, 255.f));
}

} // namespace

double ShadowCache::margin(double blur) {
    return std::ceil(blur * 3);
}

QImage ShadowCache::shadow(QSizeF size, double radius, double blur, double spread, const QColor& color,
                           qreal devicePixelRatio) {
    if (color.alpha() == 0 || size.isEmpty())
        return {};
    const QString key = QStringLiteral("%1x%2 r%3 b%4 s%5 %6 @%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(blur)
                            .arg(spread)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    if (const QImage* cached = cache().object(key))
        return *cached;
    ++renders();
    const double outset = margin(blur) + spread;
    const QSize pixels(static_cast<int>(std::ceil((size.width() + 2 * outset) * devicePixelRatio)),
                       static_cast<int>(std::ceil((size.height() + 2 * outset) * devicePixelRatio)));
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        QPainterPath shape;
        const QRectF body(margin(blur), margin(blur), size.width() + 2 * spread, size.height() + 2 * spread);
        shape.addRoundedRect(body, radius + spread, radius + spread);
        painter.fillPath(shape, Qt::black);
    }
    gaussianBlur(alpha, blur * devicePixelRatio);
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter painter(&tinted);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    tinted.setDevicePixelRatio(devicePixelRatio);
    cache().insert(key, new QImage(tinted), static_cast<qsizetype>(tinted.sizeInBytes()));
    return tinted;
}

void ShadowCache::clear() {
    cache().clear();
    renders() = 0;
}

int ShadowCache::renderCount() {
    return renders();
}

} // namespace quiventra
