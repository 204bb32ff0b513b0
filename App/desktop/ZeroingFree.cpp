// The program zeroes every heap block as it frees it, before the allocator keeps it or hands it out
// again. Qt keeps copies of the texts the program shows and edits where no code of ours can reach
// them (a text document's buffer and its laid-out lines, the growing buffer of a field, the text a
// paint lays out, what the clipboard converts for another program), and frees them unzeroed; a
// lock must leave none of them behind. glibc's own M_PERTURB would leave the blocks of its
// per-thread cache untouched, the small ones where passwords sit, so free() and realloc() are
// replaced here, for every library of the process, and hand zeroed blocks to glibc's own.
// Linked into the program, and into the tests and benchmarks that stand for it; not into a
// sanitizer build, whose runtime brings an allocator of its own.
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

constexpr uintptr_t pageSize = 4096;
constexpr size_t largeBlock = 256 * 1024;

// A block glibc mapped on its own goes back to the kernel whole (munmap, or mremap when it grows),
// so nothing of it stays to zero, and zeroing it would only fault in the pages it never used. glibc
// marks such a block in the size word just before it (IS_MMAPPED, 0x2).
bool isMapped(void* block) {
    return (static_cast<const size_t*>(block)[-1] & 0x2) != 0;
}

// Zeroes a heap block. The whole pages inside a large one are handed back to the kernel instead
// (they read as zeros afterwards), so that pages it never touched are not faulted in to be zeroed.
void zero(void* block, size_t size) {
    if (size < largeBlock) {
        explicit_bzero(block, size);
        return;
    }
    const auto begin = reinterpret_cast<uintptr_t>(block), end = begin + size;
    const uintptr_t pagesBegin = (begin + pageSize - 1) & ~(pageSize - 1), pagesEnd = end & ~(pageSize - 1);
    explicit_bzero(block, pagesBegin - begin);
    madvise(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin, MADV_DONTNEED);
    explicit_bzero(reinterpret_cast<void*>(pagesEnd), end - pagesEnd);
}

} // namespace

extern "C" {

void free(void* block) noexcept {
    if (!block)
        return;
    if (!isMapped(block))
        zero(block, malloc_usable_size(block));
    __libc_free(block);
}

// A heap block that must grow moves to a new one, so that glibc never frees the old one unzeroed;
// one that shrinks is zeroed past its new end first.
void* realloc(void* block, size_t size) noexcept {
    if (!block)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    if (isMapped(block))
        return __libc_realloc(block, size);
    const size_t usable = malloc_usable_size(block);
    if (size <= usable) {
        zero(static_cast<char*>(block) + size, usable - size);
        return __libc_realloc(block, size);
    }
    void* moved = __libc_malloc(size);
    if (!moved)
        return nullptr;
    memcpy(moved, block, usable);
    free(block);
    return moved;
}

} // extern "C"
