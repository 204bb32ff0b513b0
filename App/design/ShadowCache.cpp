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

// The blurred alpha mask of a rounded rectangle, `margin(blur)` larger than the shape on every side.
QImage blurredMask(QSizeF shape, double radius, double blur, qreal devicePixelRatio) {
    const double outset = ShadowCache::margin(blur);
    const QSize pixels(static_cast<int>(std::ceil((shape.width() + 2 * outset) * devicePixelRatio)),
                       static_cast<int>(std::ceil((shape.height() + 2 * outset) * devicePixelRatio)));
    // A wide blur is computed on a smaller mask and scaled up smoothly: as soft, for a fraction of the work.
    const double sigma = blur * devicePixelRatio;
    const int reduction = std::clamp(static_cast<int>(sigma / 2), 1, 8);
    const QSize reduced((pixels.width() + reduction - 1) / reduction,
                        (pixels.height() + reduction - 1) / reduction);
    QImage alpha(reduced, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio / reduction, devicePixelRatio / reduction);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(outset, outset), shape), radius, radius);
        painter.fillPath(path, Qt::black);
    }
    gaussianBlur(alpha, sigma / reduction);
    if (reduction > 1)
        alpha = alpha.scaled(reduced * reduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .copy(QRect(QPoint(), pixels));
    return alpha;
}

QImage tinted(const QImage& alpha, const QColor& color) {
    QImage image(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, alpha);
    return image;
}

QString keyOf(const char* kind, QSizeF size, double radius, double blur, double spread, const QColor& color,
              qreal devicePixelRatio) {
    return QStringLiteral("%1 %2x%3 r%4 b%5 s%6 %7 @%8")
        .arg(QLatin1String(kind))
        .arg(size.width())
        .arg(size.height())
        .arg(radius)
        .arg(blur)
        .arg(spread)
        .arg(color.rgba(), 0, 16)
        .arg(devicePixelRatio);
}

} // namespace

double ShadowCache::margin(double blur) {
    return std::ceil(blur * 3);
}

namespace {

// A cached tinted shadow image of a shape of `shape` size (logical pixels), `margin(blur)` larger.
const QImage& cachedShadow(const char* kind, QSizeF shape, double radius, double blur, const QColor& color,
                           qreal devicePixelRatio) {
    const QString key = keyOf(kind, shape, radius, blur, 0, color, devicePixelRatio);
    if (const QImage* cached = cache().object(key))
        return *cached;
    ++renders();
    auto* image = new QImage(tinted(blurredMask(shape, radius, blur, devicePixelRatio), color));
    image->setDevicePixelRatio(devicePixelRatio);
    const qsizetype cost = static_cast<qsizetype>(image->sizeInBytes());
    cache().insert(key, image, cost);
    return *cache().object(key);
}

// Draws a square shadow stretched over `outer` (whole device pixels): its corners as they are, its
// middle row and column (where the profile no longer changes along the edge) stretched along the
// edges, and its centre pixel filling the middle.
void paintStretched(QPainter& painter, const QImage& square, const QRectF& outer) {
    const qreal ratio = square.devicePixelRatio();
    const int cut = square.width() / 2, tail = square.width() - cut - 1;
    const double head = cut / ratio, end = tail / ratio;
    const double left = outer.left(), top = outer.top(), right = outer.right(), bottom = outer.bottom();
    const double middleWidth = outer.width() - head - end, middleHeight = outer.height() - head - end;
    const auto draw = [&](double x, double y, double w, double h, int sx, int sy, int sw, int sh) {
        painter.drawImage(QRectF(x, y, w, h), square, QRectF(sx, sy, sw, sh));
    };
    draw(left, top, head, head, 0, 0, cut, cut);
    draw(right - end, top, end, end, cut + 1, 0, tail, cut);
    draw(left, bottom - end, head, end, 0, cut + 1, cut, tail);
    draw(right - end, bottom - end, end, end, cut + 1, cut + 1, tail, tail);
    draw(left + head, top, middleWidth, head, cut, 0, 1, cut);
    draw(left + head, bottom - end, middleWidth, end, cut, cut + 1, 1, tail);
    draw(left, top + head, head, middleHeight, 0, cut, cut, 1);
    draw(right - end, top + head, end, middleHeight, cut + 1, cut, tail, 1);
    painter.fillRect(QRectF(left + head, top + head, middleWidth, middleHeight), square.pixelColor(cut, cut));
}

} // namespace

void ShadowCache::paint(QPainter& painter, const QRectF& shape, double radius, const GlassShadow& shadow) {
    if (shadow.color.alpha() == 0 || shadow.opacity <= 0 || shape.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF grown = shape.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    const double shapeRadius = radius + shadow.spread;
    const double reach = margin(shadow.blur);
    const QRectF outer = grown.adjusted(-reach, -reach, reach, reach).translated(shadow.offset);
    painter.save();
    painter.setOpacity(painter.opacity() * shadow.opacity);
    // A shape larger than the square whose middle lies past every corner's influence is drawn from
    // that square's shadow, blurred once for every size; a smaller one has a shadow of its own size.
    const double square = 2 * (shapeRadius + reach) + 3;
    if (grown.width() >= square && grown.height() >= square) {
        const QImage& image =
            cachedShadow("square", {square, square}, shapeRadius, shadow.blur, shadow.color, ratio);
        const QRectF snapped(
            std::round(outer.left() * ratio) / ratio, std::round(outer.top() * ratio) / ratio,
            std::round(outer.width() * ratio) / ratio, std::round(outer.height() * ratio) / ratio);
        paintStretched(painter, image, snapped);
    } else {
        painter.drawImage(outer.topLeft(),
                          cachedShadow("shape", grown.size(), shapeRadius, shadow.blur, shadow.color, ratio));
    }
    painter.restore();
}

void ShadowCache::clear() {
    cache().clear();
    renders() = 0;
}

int ShadowCache::renderCount() {
    return renders();
}

} // namespace quiventra
