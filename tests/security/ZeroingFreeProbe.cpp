// A process that runs with the zeroing of freed blocks and uses the heap as a
// program does: blocks that grow in steps, shrink and go, small and mapped. It
// prints nothing of its own.
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the compiler from leaving out the allocations, which nothing else
// reads.
void* used(void* block) {
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

} // namespace

int main() {
    char* block = nullptr;
    for (std::size_t size = 64; size <= 1 << 20; size *= 2) {
        block = static_cast<char*>(used(std::realloc(block, size)));
        if (!block)
            return 1;
        std::memset(block, 'q', size);
    }
    block = static_cast<char*>(used(std::realloc(block, 100)));
    for (std::size_t size = 0; size < 1000; ++size)
        std::free(used(std::malloc(size * 37)));
    std::free(block);
    return 0;
}
