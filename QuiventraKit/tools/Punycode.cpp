/*
 * Encodes a label by copying its ASCII characters first, then writing each remaining scalar, in
 * ascending code point order, as a variable-length number that tells how far to step. delta, n,
 * bias and handled carry the state from one insertion to the next. "bücher" becomes "bcher-kva".
 */
#include "QuiventraKit/tools/Punycode.h"

#include <cstdint>

namespace quiventra::Punycode {

namespace {

constexpr int64_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700, initialBias = 72, initialN = 128;

char digit(int64_t d) {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Picks the next bias from the size of the last delta, so that similar deltas need few digits; the
// first delta is divided by 700 instead of 2.
int64_t adapt(int64_t delta, int64_t points, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    int64_t k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
        delta /= base - tmin;
        k += base;
    }
    return k + (base - tmin + 1) * delta / (delta + skew);
}

} // namespace

std::optional<QString> encode(std::u32string_view scalars) {
    QString output;
    for (char32_t c : scalars)
        if (c < 0x80)
            output.append(QChar(static_cast<char16_t>(c)));
    const int64_t basicCount = output.size();
    if (basicCount > 0)
        output.append(u'-');

    int64_t n = initialN, delta = 0, bias = initialBias, handled = basicCount;
    const int64_t total = static_cast<int64_t>(scalars.size());
    while (handled < total) {
        int64_t m = INT64_MAX;
        for (char32_t c : scalars)
            if (int64_t(c) >= n && int64_t(c) < m)
                m = c;
        int64_t step = 0;
        // Adds handled + 1 positions for every code point passed over: for "bücher" (252 - 128) *
        // 6 = 744, and the "b" before "ü" makes it 745.
        if (__builtin_mul_overflow(m - n, handled + 1, &step) || __builtin_add_overflow(delta, step, &delta))
            return std::nullopt;
        n = m;
        for (char32_t c : scalars) {
            if (int64_t(c) < n && __builtin_add_overflow(delta, 1, &delta))
                return std::nullopt;
            if (int64_t(c) != n)
                continue;
            int64_t q = delta;
            for (int64_t k = base;; k += base) {
                // Thresholds are clamped to 1..26; a digit below its threshold ends the number, so
                // no separator is needed between numbers.
                const int64_t t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
                if (q < t)
                    break;
                output.append(QLatin1Char(digit(t + (q - t) % (base - t))));
                q = (q - t) / (base - t);
            }
            output.append(QLatin1Char(digit(q)));
            bias = adapt(delta, handled + 1, handled == basicCount);
            delta = 0;
            ++handled;
        }
        if (__builtin_add_overflow(delta, 1, &delta) || __builtin_add_overflow(n, 1, &n))
            return std::nullopt;
    }
    return output;
}

} // namespace quiventra::Punycode
