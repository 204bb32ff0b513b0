#include "QuiventraKit/engine/ByteMarks.h"

#include <array>
#include <cstring>

namespace quiventra {

namespace {

// The bytes a word never holds: ASCII white space (the only white space whose UTF-8 bytes cannot
// be part of another character).
constexpr bool isSpace(unsigned byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr std::array<unsigned char, 256> spaces = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte)
        table[byte] = isSpace(byte);
    return table;
}();

// The bit of a byte or a pair of bytes (0x10000 | first << 8 | second) among the 256.
unsigned slotOf(unsigned feature) {
    return (feature * 0x9E3779B1u) >> 24;
}

} // namespace

template <typename ByteAt> ByteMarks ByteMarks::gathered(qsizetype size, const ByteAt& byteAt) {
    // One byte per mark first: plain stores, which a long text makes at full speed, where setting
    // bits in place would wait on each earlier update of the same word. The loop takes no branch on
    // the text: a pair with white space in it is marked past the 256 that count, and each byte is
    // only noted, to be marked once afterwards.
    std::array<unsigned char, 512> pairs{};
    std::array<unsigned char, 256> bytes{};
    unsigned previous = ' ';
    unsigned previousSpace = 1;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned byte = byteAt(i);
        const unsigned space = spaces[byte];
        bytes[byte] = 1;
        pairs[slotOf(0x10000u | previous << 8 | byte) + ((space | previousSpace) << 8)] = 1;
        previous = byte;
        previousSpace = space;
    }
    for (unsigned byte = 0; byte < bytes.size(); ++byte) {
        if (bytes[byte] && !spaces[byte])
            pairs[slotOf(byte)] = 1;
    }
    ByteMarks marks;
    for (size_t bit = 0; bit < 256; ++bit)
        marks.m_bits[bit / 64] |= quint64(pairs[bit]) << (bit % 64);
    return marks;
}

ByteMarks ByteMarks::of(QByteArrayView text) {
    return gathered(text.size(), [text](qsizetype i) { return static_cast<unsigned char>(text[i]); });
}

ByteMarks ByteMarks::ofLowered(QStringView asciiText) {
    return gathered(asciiText.size(), [asciiText](qsizetype i) {
        const unsigned unit = asciiText[i].unicode();
        return static_cast<unsigned char>(unit + (unsigned(unit - 'A' < 26u) << 5)); // A-Z to a-z
    });
}

ByteMarks ByteMarks::read(const char* from) {
    ByteMarks marks;
    std::memcpy(marks.m_bits.data(), from, size);
    return marks;
}

void ByteMarks::write(char* to) const {
    std::memcpy(to, m_bits.data(), size);
}

} // namespace quiventra
