#include "QuiventraKit/crypto/EnvelopeBase64.h"

#include <array>
#include <cstdint>

namespace quiventra::EnvelopeBase64 {

namespace {

constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 128> makeTable() {
    std::array<std::uint8_t, 128> table{};
    for (auto& value : table)
        value = invalid;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 128> table = makeTable();

// The six bits of one character, or `invalid`.
inline std::uint32_t sextet(char16_t c) {
    return c < 128 ? table[c] : invalid;
}

// The text as UTF-16 code units or as bytes.
template <class Unit> std::optional<QByteArray> decodeUnits(const Unit* in, qsizetype length) {
    if (length % 4 == 1)
        return std::nullopt;
    QByteArray bytes(length / 4 * 3 + (length % 4 ? length % 4 - 1 : 0), Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint32_t bad = 0;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        const std::uint32_t a = sextet(in[i]), b = sextet(in[i + 1]), c = sextet(in[i + 2]),
                            d = sextet(in[i + 3]);
        bad |= a | b | c | d;
        const std::uint32_t group = a << 18 | b << 12 | c << 6 | d;
        *out++ = std::uint8_t(group >> 16);
        *out++ = std::uint8_t(group >> 8);
        *out++ = std::uint8_t(group);
    }
    if (bad & 0xC0)
        return std::nullopt; // an `invalid` value has the two high bits set
    const qsizetype rest = length - i;
    if (rest > 0) {
        const std::uint32_t a = sextet(in[i]), b = sextet(in[i + 1]);
        const std::uint32_t c = rest == 3 ? sextet(in[i + 2]) : 0;
        if ((a | b | c) & 0xC0)
            return std::nullopt;
        const std::uint32_t group = a << 18 | b << 12 | c << 6;
        // The bits no byte uses must be zero, so that each byte string has one text.
        if (rest == 2 ? (group & 0xFFFF) != 0 : (group & 0xFF) != 0)
            return std::nullopt;
        *out++ = std::uint8_t(group >> 16);
        if (rest == 3)
            *out++ = std::uint8_t(group >> 8);
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> decode(QStringView text) {
    return decodeUnits(text.utf16(), text.size());
}

std::optional<QByteArray> decode(QByteArrayView text) {
    return decodeUnits(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace quiventra::EnvelopeBase64
