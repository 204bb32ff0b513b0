#include "App/design/HugePageImage.h"

#include "QuiventraKit/platform/HugePages.h"

#include <algorithm>

namespace quiventra::HugePageImage {

namespace {

constexpr size_t pageSize = 4096;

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
    const qsizetype bytesPerLine =
        ((qsizetype(pixels.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(pixels.height(), 0));
    const size_t length = (bytes + pageSize - 1) & ~(pageSize - 1);
    void* start = bytes >= HugePages::size ? HugePages::map(length) : nullptr;
    if (!start)
        return QImage(pixels, format);
    return QImage(static_cast<uchar*>(start), pixels.width(), pixels.height(), bytesPerLine, format, &unmap,
                  new Mapping{start, length});
}

} // namespace quiventra::HugePageImage
