#include "QuiventraKit/engine/items/ByteMarks.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quiventra {

namespace {

// The bytes a word never holds: ASCII white space (the only white space whose UTF-8 bytes cannot
// be part of another character).
constexpr bool isSpace(unsigned byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// The bit of a byte or a pair of bytes (0x10000 | first << 8 | second) among the 256.
constexpr unsigned slotOf(unsigned feature) {
    return (feature * 0x9E3779B1u) >> 24;
}

// The slot of each byte and of each pair of bytes (first << 8 | second), worked out once: the spare
// slot 256 where a byte is white space, which marks nothing.
constexpr unsigned spare = 256;

constexpr std::array<std::uint16_t, 256> byteSlots = [] {
    std::array<std::uint16_t, 256> slot{};
    for (unsigned byte = 0; byte < slot.size(); ++byte)
        slot[byte] = std::uint16_t(isSpace(byte) ? spare : slotOf(byte));
    return slot;
}();

// Made once and never destroyed: a search-index build on the thread pool may read it while the
// process ends.
const std::array<std::uint16_t, 1 << 16>& pairSlots() {
    static const auto* const table = [] {
        auto* slot = new std::array<std::uint16_t, 1 << 16>();
        for (unsigned pair = 0; pair < slot->size(); ++pair)
            (*slot)[pair] =
                std::uint16_t(isSpace(pair >> 8) || isSpace(pair & 0xFF) ? spare : slotOf(0x10000u | pair));
        return slot;
    }();
    return *table;
}

} // namespace

template <typename ByteAt> ByteMarks ByteMarks::gathered(qsizetype size, const ByteAt& byteAt) {
    // One byte per mark first: plain stores, which a long text makes at full speed, where setting
    // bits in place would wait on each earlier update of the same word. The loop takes no branch
    // and works out no slot: a table gives each byte's and each pair's. The bytes are then packed
    // into bits eight at a time.
    const std::array<std::uint16_t, 1 << 16>& slotOfPair = pairSlots();
    std::array<unsigned char, spare + 1> seen{};
    unsigned previous = ' ';
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned byte = byteAt(i);
        seen[byteSlots[byte]] = 1;
        seen[slotOfPair[previous << 8 | byte]] = 1;
        previous = byte;
    }
    ByteMarks marks;
    for (size_t bit = 0; bit < spare; bit += 8) {
        quint64 eight;
        std::memcpy(&eight, seen.data() + bit, sizeof eight);
        marks.m_bits[bit / 64] |= ((eight * 0x0102040810204080u) >> 56) << (bit % 64); // byte i to bit i
    }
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
