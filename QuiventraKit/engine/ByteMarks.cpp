#include "QuiventraKit/engine/ByteMarks.h"

#include <cstring>

namespace quiventra {

namespace {

// The bytes a word never holds: ASCII white space (the only white space whose UTF-8 bytes cannot
// be part of another character).
bool isSpace(unsigned byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

} // namespace

template <typename ByteAt> ByteMarks ByteMarks::gathered(qsizetype size, const ByteAt& byteAt) {
    // One byte per mark first: plain stores, which a long text makes at full speed, where setting
    // bits in place would wait on each earlier update of the same word.
    std::array<unsigned char, 256> seen{};
    const auto mark = [&seen](unsigned feature) {
        seen[(feature * 0x9E3779B1u) >> 24] = 1;
    };
    unsigned previous = ' ';
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned byte = byteAt(i);
        if (!isSpace(byte)) {
            mark(byte);
            if (!isSpace(previous))
                mark(0x10000u | previous << 8 | byte);
        }
        previous = byte;
    }
    ByteMarks marks;
    for (size_t bit = 0; bit < seen.size(); ++bit)
        marks.m_bits[bit / 64] |= quint64(seen[bit]) << (bit % 64);
    return marks;
}

ByteMarks ByteMarks::of(QByteArrayView text) {
    return gathered(text.size(), [text](qsizetype i) { return static_cast<unsigned char>(text[i]); });
}

ByteMarks ByteMarks::ofLowered(QStringView asciiText) {
    return gathered(asciiText.size(), [asciiText](qsizetype i) {
        const char16_t unit = asciiText[i].unicode();
        return static_cast<unsigned char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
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
