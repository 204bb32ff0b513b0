/*
 * Looks for a byte string in a text by testing 16 possible starts at a time against the word's
 * first and last bytes, comparing the middle only where both agree. Without SSE2 the search is
 * left to memmem.
 */
#include "QuiventraKit/engine/ByteScan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quiventra::ByteScan {

bool contains(const char* text, qsizetype size, QByteArrayView word) {
    const qsizetype length = word.size();
    if (length > size)
        return false;
    if (length == 1)
        return std::memchr(text, word[0], size_t(size)) != nullptr;
#if defined(__SSE2__)
    // Places where the word could start: [text, end). Loads reach at most 15 bytes past the text.
    const char* const end = text + size - length + 1;
    const __m128i first = _mm_set1_epi8(word.front());
    const __m128i last = _mm_set1_epi8(word.back());
    for (const char* at = text; at < end; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length - 1));
        unsigned candidates = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        // The last block may hold fewer than 16 starts. With size 20 and length 3, the block at
        // offset 16 has two left, so the mask 0b11 drops matches that would run past the text.
        if (end - at < 16)
            candidates &= (1u << (end - at)) - 1;
        for (; candidates != 0; candidates &= candidates - 1) {
            const char* place = at + __builtin_ctz(candidates);
            // Both end bytes already match, so only the length - 2 between them are compared; a
            // two-byte word compares none and is found here.
            if (std::memcmp(place + 1, word.data() + 1, size_t(length - 2)) == 0)
                return true;
        }
    }
    return false;
#else
    return ::memmem(text, size_t(size), word.data(), size_t(length)) != nullptr;
#endif
}

} // namespace quiventra::ByteScan
