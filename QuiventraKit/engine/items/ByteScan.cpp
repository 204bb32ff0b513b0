/*
 * Finds a word inside a text, either in raw bytes or in ASCII UTF-16 units compared as if
 * lower-cased. With SSE2 both tests run alike: a compare of 16 places at once marks those where
 * the word's first and last bytes fit, and an exact compare then settles each marked place. The
 * marking may let through too much but must not drop a match. Without SSE2 the work falls to
 * memmem and to a loop over single places.
 */
#include "QuiventraKit/engine/items/ByteScan.h"

#include <algorithm>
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
        // The last block can reach beyond the final place, so its surplus bits are cleared: with
        // size 20 and length 3 there are 18 places, and the block at 16 keeps only its low two
        // bits.
        if (end - at < 16)
            candidates &= (1u << (end - at)) - 1;
        for (; candidates != 0; candidates &= candidates - 1) {
            const char* place = at + __builtin_ctz(candidates);
            // The outer bytes already agree, so the length - 2 bytes between them decide; a
            // two-byte word has none and matches at once.
            if (std::memcmp(place + 1, word.data() + 1, size_t(length - 2)) == 0)
                return true;
        }
    }
    return false;
#else
    return ::memmem(text, size_t(size), word.data(), size_t(length)) != nullptr;
#endif
}

namespace {

unsigned char lowered(char16_t asciiUnit) {
    return static_cast<unsigned char>(asciiUnit >= 'A' && asciiUnit <= 'Z' ? asciiUnit + ('a' - 'A')
                                                                           : asciiUnit);
}

#if defined(__SSE2__)
// 16 ASCII units as 16 bytes.
__m128i packed(const char16_t* units) {
    // The pack saturates instead of cutting off high bits; units below 0x80 come through
    // unchanged, so the text must be ASCII.
    return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)));
}
#endif

} // namespace

bool containsLowered(QStringView asciiText, QByteArrayView word) {
    const qsizetype length = word.size();
    const qsizetype size = asciiText.size();
    // Lower-cased ASCII holds no other byte.
    if (length > size || std::any_of(word.begin(), word.end(), [](char c) { return c & 0x80; }))
        return false;
    const char16_t* const units = asciiText.utf16();
    const auto at = [&](qsizetype place) {
        for (qsizetype i = 0; i < length; ++i) {
            if (lowered(units[place + i]) != static_cast<unsigned char>(word[i]))
                return false;
        }
        return true;
    };
    qsizetype place = 0;
#if defined(__SSE2__)
    // A byte and its lower-cased form agree once the case bit (0x20) is set in both.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(char(word.front() | 0x20));
    const __m128i last = _mm_set1_epi8(char(word.back() | 0x20));
    // The second load reads up to unit place + length + 14, which must lie inside the text. With
    // size 40 and length 3 the blocks at 0 and 16 run, and the loop below takes places 32 to 37.
    for (; place + length + 15 <= size; place += 16) {
        const __m128i starts = _mm_or_si128(packed(units + place), caseBit);
        const __m128i ends = _mm_or_si128(packed(units + place + length - 1), caseBit);
        unsigned candidates = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        for (; candidates != 0; candidates &= candidates - 1) {
            // Setting the case bit also merges characters that are not letters, such as '[' and
            // '{', so a marked place still needs the exact test.
            if (at(place + __builtin_ctz(candidates)))
                return true;
        }
    }
#endif
    for (; place + length <= size; ++place) {
        if (at(place))
            return true;
    }
    return false;
}

} // namespace quiventra::ByteScan
