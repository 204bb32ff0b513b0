#include "QuiventraKit/platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace quiventra::HugePages {

// A mapping one huge page longer than asked finds the boundary; the slack goes back at once.
void* map(size_t bytes) {
    constexpr size_t pageSize = 4096;
    const size_t length = (bytes + pageSize - 1) & ~(pageSize - 1);
    void* mapped = mmap(nullptr, length + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + size - 1) & ~std::uintptr_t(size - 1);
    if (start > base)
        munmap(mapped, start - base);
    if (const std::uintptr_t tail = base + size - start)
        munmap(reinterpret_cast<void*>(start + length), tail);
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void unmap(void* start, size_t length) {
    munmap(start, length);
}

} // namespace quiventra::HugePages
