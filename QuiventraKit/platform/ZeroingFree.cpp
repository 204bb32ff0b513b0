// A process linked with this file zeroes every heap block as it frees it,
// before the allocator keeps it or hands it out again. In the program, Qt keeps
// copies of the texts the program shows and edits where no code of ours can
// reach them (a text document's buffer and its laid-out lines, the growing
// buffer of a field, the text a paint lays out, what the clipboard converts for
// another program), and frees them unzeroed; a lock must leave none of them
// behind. In the enclave helper, the bus library frees its copies of a reply
// that carried an agreed secret. glibc's own M_PERTURB would leave the blocks
// of its per-thread cache untouched, the small ones where passwords sit, so the
// functions that free a block are replaced here, for every library of the
// process, and hand zeroed blocks to glibc's own. Not in the kit's library: an
// executable takes it with quiventra_zeroing_free() (CMakeLists.txt beside this
// file), as the program, the enclave helper and the tests and benchmarks that
// stand for the program do. Built only against glibc, and not into a sanitizer
// build, whose runtime brings an allocator of its own. docs/memory.md says what
// else clears memory.
//
// The roads by which the process's libraries free a block, as they import
// them (the program's libraries and Qt's plugins): free() (C++'s operator
// delete, sized or not, calls it), realloc() (to size 0, and the old block when
// it moves) and reallocarray() (libX11, libsystemd, p11-kit). None imports
// cfree(), which only programs linked before glibc 2.26 can still call.
//
// What it relies on in glibc 2's malloc; that the C library is glibc 2 and its
// allocator the one in use is checked at the first call, at the process's start:
// - every library's call of these functions, glibc's own included, reaches the
//   program's definition (ELF interposition, as the manual's "Replacing
//   malloc" describes), and __libc_malloc, __libc_free and __libc_realloc are
//   glibc's allocator itself;
// - malloc_usable_size() gives a block's whole size, all of it the caller's to
//   write (this file keeps a trailer at its end);
// - the word before a block holds its chunk size, with IS_MMAPPED (0x2) set
//   for a block mapped on its own, which free() unmaps and realloc() moves with
//   mremap, leaving nothing behind;
// - glibc's realloc() of a heap block that must move frees the old one inside
//   the allocator, past free(), and one that shrinks frees its tail there.
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

constexpr uintptr_t pageSize = 4096;
constexpr size_t largeBlock = 256 * 1024;

// A block glibc mapped on its own goes back to the kernel whole (munmap, or
// mremap when it grows), so nothing of it stays to zero, and zeroing it would
// only fault in the pages it never used. glibc marks such a block in the size
// word just before it (IS_MMAPPED, 0x2).
bool isMapped(void* block) {
    return (static_cast<const size_t*>(block)[-1] & 0x2) != 0;
}

// Zeroes a heap block. The whole pages inside a large one are handed back to
// the kernel instead (they read as zeros afterwards), so that pages it never
// touched are not faulted in to be zeroed; locked pages (mlock, mlockall)
// refuse that, and are zeroed by hand.
void zero(void* block, size_t size) {
    if (size < largeBlock) {
        explicit_bzero(block, size);
        return;
    }
    const auto begin = reinterpret_cast<uintptr_t>(block), end = begin + size;
    const uintptr_t pagesBegin = (begin + pageSize - 1) & ~(pageSize - 1), pagesEnd = end & ~(pageSize - 1);
    explicit_bzero(block, pagesBegin - begin);
    if (madvise(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin, MADV_DONTNEED) != 0)
        explicit_bzero(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin);
    explicit_bzero(reinterpret_cast<void*>(pagesEnd), end - pagesEnd);
}

// Only glibc's own allocator keeps its blocks as this file reads them. Under
// another one (one preloaded, or glibc's debug allocator, libc_malloc_debug.so),
// or under a C library that only stands in for glibc, free() and realloc() are
// passed on to the allocator in use unchanged, and the program says once that
// freed memory is not zeroed.
enum class Allocator { unknown, glibc, other };
std::atomic<Allocator> allocator{Allocator::unknown};
thread_local bool findingOut = false;
void (*otherFree)(void*) = nullptr;
void* (*otherRealloc)(void*, size_t) = nullptr;

bool inLibc(const void* function) {
    Dl_info found, libc;
    return dladdr(function, &found) != 0 &&
           dladdr(reinterpret_cast<const void*>(&gnu_get_libc_version), &libc) != 0 &&
           found.dli_fbase == libc.dli_fbase;
}

// The allocator's own function of that name. glibc's debug allocator gives its
// functions only under glibc's symbol version, which an unversioned lookup
// passes over.
void* nextDefinition(const char* name) {
    void* found = dlvsym(RTLD_NEXT, name, "GLIBC_2.2.5");
    return found ? found : dlsym(RTLD_NEXT, name);
}

// unknown only for a call made while it is being found out (by dlsym itself).
Allocator currentAllocator() {
    const Allocator known = allocator.load(std::memory_order_acquire);
    if (known != Allocator::unknown || findingOut)
        return known;
    findingOut = true;
    const void* const allocatorFunctions[] = {
        reinterpret_cast<const void*>(&malloc), reinterpret_cast<const void*>(&__libc_malloc),
        reinterpret_cast<const void*>(&__libc_free), reinterpret_cast<const void*>(&__libc_realloc)};
    bool onGlibc = strncmp(gnu_get_libc_version(), "2.", 2) == 0;
    for (const void* function : allocatorFunctions)
        onGlibc = onGlibc && inLibc(function);
    Allocator found = Allocator::glibc;
    if (!onGlibc) {
        otherFree = reinterpret_cast<void (*)(void*)>(nextDefinition("free"));
        otherRealloc = reinterpret_cast<void* (*)(void*, size_t)>(nextDefinition("realloc"));
        found = Allocator::other;
    }
    findingOut = false;
    Allocator expected = Allocator::unknown;
    if (allocator.compare_exchange_strong(expected, found, std::memory_order_acq_rel) &&
        found == Allocator::other) {
        static const char notice[] = "quiventra: the memory allocator is not "
                                     "glibc's own; freed memory is not zeroed\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, notice, sizeof notice - 1);
    }
    return allocator.load(std::memory_order_acquire);
}

// A heap block that realloc() moves gets half its size again as room to grow,
// so that growth in small steps moves it O(log n) times and copies fewer than
// 3n bytes in all. Its last 16 bytes then say how many bytes are in use: that
// size, and a mark made of it, of the block's address and of this process's
// random bytes. A block without the mark is in use up to its usable size.
struct Trailer {
    uint64_t used, mark;
};
constexpr size_t trailerBytes = sizeof(Trailer);

uint64_t markOf(const void* block, uint64_t used) {
    static const uint64_t secret = [] {
        uint64_t random;
        memcpy(&random, reinterpret_cast<const void*>(getauxval(AT_RANDOM)), sizeof random);
        return random;
    }();
    return (secret ^ reinterpret_cast<uintptr_t>(block) ^ (used * 0x9E3779B97F4A7C15ull)) | 1;
}

size_t usedSize(void* block, size_t usable) {
    if (usable < trailerBytes)
        return usable;
    Trailer trailer;
    memcpy(&trailer, static_cast<char*>(block) + usable - trailerBytes, trailerBytes);
    return trailer.mark == markOf(block, trailer.used) && trailer.used <= usable - trailerBytes
               ? size_t(trailer.used)
               : usable;
}

void setUsedSize(void* block, size_t usable, size_t used) {
    const Trailer trailer{used, markOf(block, used)};
    memcpy(static_cast<char*>(block) + usable - trailerBytes, &trailer, trailerBytes);
}

void* moveToLarger(void* block, size_t used, size_t size) {
    const size_t room = size <= (SIZE_MAX - trailerBytes) / 3 * 2 ? size + size / 2 + trailerBytes : size;
    void* moved = __libc_malloc(room);
    if (!moved && room != size)
        moved = __libc_malloc(size);
    if (!moved)
        return nullptr;
    memcpy(moved, block, used);
    free(block);
    const size_t usable = malloc_usable_size(moved);
    if (usable >= size + trailerBytes)
        setUsedSize(moved, usable, size);
    return moved;
}

} // namespace

extern "C" {

void free(void* block) noexcept {
    if (!block)
        return;
    switch (currentAllocator()) {
    case Allocator::other:
        otherFree(block);
        return;
    case Allocator::unknown:
        return; // freed by dlsym while the allocator is found out: left to the
                // process's end
    case Allocator::glibc:
        break;
    }
    if (!isMapped(block))
        zero(block, malloc_usable_size(block));
    __libc_free(block);
}

// A block that shrinks is zeroed past its new end first. One on the heap that
// must grow moves to a new one with room to spare, so that glibc never frees
// the old one unzeroed; a mapped one grows through glibc (mremap leaves no copy
// behind).
void* realloc(void* block, size_t size) noexcept {
    if (currentAllocator() == Allocator::other)
        return otherRealloc(block, size);
    if (!block)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const size_t usable = malloc_usable_size(block);
    const size_t used = usedSize(block, usable);
    char* const bytes = static_cast<char*>(block);
    if (size < used)
        zero(bytes + size, used - size);
    const bool hasRoom = used < usable;
    if (hasRoom && size <= usable - trailerBytes && size >= usable / 4) {
        setUsedSize(block, usable,
                    size); // grows into its room, or shrinks and keeps it
        return block;
    }
    if (size > usable && !isMapped(block))
        return moveToLarger(block, used, size);
    if (hasRoom)
        explicit_bzero(bytes + usable - trailerBytes,
                       trailerBytes); // glibc's block from now on
    return __libc_realloc(block, size);
}

// glibc's own calls realloc() through the library's PLT, which reaches the one
// above; this one keeps the zeroing from depending on how glibc is linked.
void* reallocarray(void* block, size_t count, size_t size) noexcept {
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

} // extern "C"
