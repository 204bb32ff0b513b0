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
#include <stdlib.h>
#include <string.h>

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

void free(void* block) noexcept {
    if (!block)
        return;
    explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}

// A block that must grow moves to a new one, so that glibc never frees the old one unzeroed; one
// that shrinks is zeroed past its new end first.
void* realloc(void* block, size_t size) noexcept {
    if (!block)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const size_t usable = malloc_usable_size(block);
    if (size <= usable) {
        explicit_bzero(static_cast<char*>(block) + size, usable - size);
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
