#include "App/design/HugePageImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace quiventra::HugePageImage {

namespace {

constexpr size_t pageSize = 4096;
constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;

struct Mapping {
    void* start;
    size_t length;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// `length` bytes of zeros (whole pages) starting on a huge page boundary, as huge pages where the
// system allows; the slack that finds the boundary goes back at once.
void* mapAligned(size_t length) {
    void* mapped =
        mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + hugePage - 1) & ~(hugePage - 1);
    if (start > base)
        munmap(mapped, start - base);
    if (const std::uintptr_t tail = base + hugePage - start)
        munmap(reinterpret_cast<void*>(start + length), tail);
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

} // namespace

QImage make(QSize pixels, QImage::Format format) {
    const qsizetype bytesPerLine =
        ((qsizetype(pixels.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(pixels.height(), 0));
    const size_t length = (bytes + pageSize - 1) & ~(pageSize - 1);
    void* start = bytes >= hugePage ? mapAligned(length) : nullptr;
    if (!start)
        return QImage(pixels, format);
    return QImage(static_cast<uchar*>(start), pixels.width(), pixels.height(), bytesPerLine, format, &unmap,
                  new Mapping{start, length});
}

} // namespace quiventra::HugePageImage
