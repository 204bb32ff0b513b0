/*
 * Converts between bytes and unpadded URL-safe base64, taking three bytes or four characters at a
 * time. The decoders share one template that reads UTF-16 units and plain bytes alike. They call
 * decodedSize() first, which rules out impossible lengths, and only then read the characters.
 */
#include "QuiventraKit/crypto/EnvelopeBase64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quiventra::EnvelopeBase64 {

namespace {

constexpr std::uint8_t invalid = 0xFF;
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of the alphabet, worked out at compile time: 'A' gives 0, '-' gives 62, '_' gives
// 63, and a character outside it gives `invalid`.
constexpr std::array<std::uint8_t, 128> makeTable() {
    std::array<std::uint8_t, 128> table{};
    for (auto& value : table)
        value = invalid;
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 128> table = makeTable();

// The six bits of one character, or `invalid`.
inline std::uint32_t sextet(char16_t c) {
    // The table covers ASCII only, so a larger unit must be caught before it is used as an index.
    return c < 128 ? table[c] : invalid;
}

// The text as UTF-16 code units or as bytes, into room for decodedSize(length) bytes.
template <class Unit> bool decodeUnits(const Unit* in, qsizetype length, std::uint8_t* out) {
    // Collects the bits of all values, so the loop needs no branch per character. The output may
    // therefore already hold bytes when false is returned, and the caller must discard them.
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
        return false; // an `invalid` value has the two high bits set
    const qsizetype rest = length - i;
    // The rest is 2 or 3 here, as decodedSize() has refused lengths that leave 1.
    if (rest > 0) {
        const std::uint32_t a = sextet(in[i]), b = sextet(in[i + 1]);
        const std::uint32_t c = rest == 3 ? sextet(in[i + 2]) : 0;
        if ((a | b | c) & 0xC0)
            return false;
        // "QQ" gives 0x410000, which is the byte 0x41 with the low 16 bits zero. "QR" gives
        // 0x411000 and is refused, though its first byte is the same.
        const std::uint32_t group = a << 18 | b << 12 | c << 6;
        // The bits no byte uses must be zero, so that each byte string has one text.
        if (rest == 2 ? (group & 0xFFFF) != 0 : (group & 0xFF) != 0)
            return false;
        *out++ = std::uint8_t(group >> 16);
        if (rest == 3)
            *out++ = std::uint8_t(group >> 8);
    }
    return true;
}

template <class Unit> std::optional<QByteArray> decodedUnits(const Unit* in, qsizetype length) {
    const qsizetype size = decodedSize(length);
    if (size < 0)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    if (!decodeUnits(in, length, reinterpret_cast<std::uint8_t*>(bytes.data())))
        return std::nullopt;
    return bytes;
}

} // namespace

QString encode(QStringView prefix, QByteArrayView bytes) {
    const qsizetype length = bytes.size();
    const qsizetype rest = length % 3;
    // Four bytes need 4 + 2 = 6 characters, five need 4 + 3 = 7.
    QString text(prefix.size() + length / 3 * 4 + (rest ? rest + 1 : 0), Qt::Uninitialized);
    char16_t* out = std::copy_n(prefix.utf16(), prefix.size(), reinterpret_cast<char16_t*>(text.data()));
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t* const whole = in + (length - rest);
    for (; in < whole; in += 3) {
        const std::uint32_t group = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 0x3F];
        *out++ = alphabet[(group >> 6) & 0x3F];
        *out++ = alphabet[group & 0x3F];
    }
    if (rest > 0) {
        // Missing bytes count as zero, which yields the zero trailing bits that decoding demands.
        const std::uint32_t group = std::uint32_t(in[0]) << 16 | (rest == 2 ? std::uint32_t(in[1]) << 8 : 0);
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 0x3F];
        if (rest == 2)
            *out++ = alphabet[(group >> 6) & 0x3F];
    }
    return text;
}

qsizetype decodedSize(qsizetype length) {
    // One leftover character holds six bits, too few for a byte. Six characters give 3 + 1 = 4
    // bytes, seven give 3 + 2 = 5.
    return length % 4 == 1 ? -1 : length / 4 * 3 + (length % 4 ? length % 4 - 1 : 0);
}

std::optional<QByteArray> decode(QStringView text) {
    return decodedUnits(text.utf16(), text.size());
}

std::optional<QByteArray> decode(QByteArrayView text) {
    return decodedUnits(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool decode(QByteArrayView text, char* out) {
    // The length must be tested first: with one leftover character decodeUnits() would read past
    // the end of the text.
    return decodedSize(text.size()) >= 0 && decodeUnits(reinterpret_cast<const unsigned char*>(text.data()),
                                                        text.size(), reinterpret_cast<std::uint8_t*>(out));
}

} // namespace quiventra::EnvelopeBase64
