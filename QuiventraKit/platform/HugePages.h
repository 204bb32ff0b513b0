#pragma once

#include <cstddef>

// Memory on transparent huge pages, for the few large buffers the program fills at once (a
// window-sized picture). On a virtual machine each 4 KiB page fault costs more
// than filling the page, and a huge page is one fault for 512 of them.
namespace quiventra::HugePages {

constexpr size_t size = 2 * 1024 * 1024;

// `length` bytes of zeros (rounded up to whole pages) starting on a huge page boundary and asked to
// be huge pages; nothing when the mapping fails. Freed with unmap() of the same length.
void* map(size_t length);
void unmap(void* start, size_t length);

} // namespace quiventra::HugePages
