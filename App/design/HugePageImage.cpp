/*
 * Allocates an image's pixels through HugePages when they fill at least one huge page, and falls
 * back to an ordinary QImage.
 */
#include "App/design/HugePageImage.h"

#include "QuiventraKit/platform/HugePages.h"

#include <algorithm>

namespace quiventra::HugePageImage {

namespace {

struct Mapping {
    void* start;
    size_t length;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    HugePages::unmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

QImage make(QSize pixels, QImage::Format format) {
    // Rounds each row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 16 bytes.
    const qsizetype bytesPerLine =
        ((qsizetype(pixels.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    // A negative height would wrap round to a huge size_t.
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(pixels.height(), 0));
    void* start = bytes >= HugePages::size ? HugePages::map(bytes) : nullptr;
    if (!start)
        return QImage(pixels, format);
    return QImage(static_cast<uchar*>(start), pixels.width(), pixels.height(), bytesPerLine, format, &unmap,
                  new Mapping{start, bytes});
}

} // namespace quiventra::HugePageImage
