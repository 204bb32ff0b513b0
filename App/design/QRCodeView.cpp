/*
 * Encodes a text into a small bitmap once, when the text is set, and stretches that bitmap onto a
 * rounded white card at each paint. A null bitmap stands for "no code": the size hint then
 * collapses to nothing and painting stops early.
 */
#include "App/design/QRCodeView.h"

#include "App/design/GlassPaint.h"

#include <QPainter>
#include <qrencode.h>

#include <cmath>
#include <memory>

namespace quiventra {

QImage QRCodeView::makeImage(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The library allocates the code, so the pointer carries the library's own release function
    // and frees it on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    // The library returns null when it can make no code, for instance when the bytes exceed the
    // largest symbol.
    if (!code)
        return {};
    // The side follows the amount of data, since version 0 lets the library pick the smallest that
    // fits: 21 modules give an image of 168 pixels.
    const int modules = code->width;
    QImage image(modules * modulePixels, modules * modulePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only the lowest bit of each byte says whether the module is black; the higher bits describe
    // its role in the symbol.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                painter.fillRect(x * modulePixels, y * modulePixels, modulePixels, modulePixels, Qt::black);
    return image;
}

QRCodeView::QRCodeView(const QString& text, double size, QWidget* parent) : QWidget(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("QR code for your authenticator app"));
    setText(text);
}

void QRCodeView::setText(const QString& text) {
    m_image = makeImage(text);
    // The size hint switches between zero and the full card when a code appears or goes, so the
    // layout has to ask again.
    updateGeometry();
    update();
}

QSize QRCodeView::sizeHint() const {
    if (!hasCode())
        return {0, 0};
    const int side = static_cast<int>(std::ceil(m_size + 2 * padding));
    return {side, side};
}

void QRCodeView::paintEvent(QPaintEvent*) {
    if (!hasCode())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, m_size + 2 * padding, m_size + 2 * padding);
    painter.fillPath(GlassPaint::roundedRect(card, cornerRadius), Qt::white);
    // Nearest-neighbour scaling keeps every module edge sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The whole bitmap is fitted to the same square whatever its module count, so longer texts
    // give finer modules, not a larger card.
    painter.drawImage(QRectF(padding, padding, m_size, m_size), m_image);
}

} // namespace quiventra
