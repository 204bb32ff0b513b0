#include "QuiventraKit/engine/ByteMarks.h"

#include <cstring>

namespace quiventra {

namespace {

// The bytes a word never holds: ASCII white space (the only white space whose UTF-8 bytes cannot
// be part of another character).
bool isSpace(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

} // namespace

ByteMarks ByteMarks::of(QByteArrayView text) {
    // One byte per mark first: plain stores, which a long text makes at full speed, where setting
    // bits in place would wait on each earlier update of the same word.
    std::array<unsigned char, 256> seen{};
    const auto mark = [&seen](unsigned feature) {
        seen[(feature * 0x9E3779B1u) >> 24] = 1;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSpace(bytes[i]))
            continue;
        mark(bytes[i]);
        if (i + 1 < text.size() && !isSpace(bytes[i + 1]))
            mark(0x10000u | unsigned(bytes[i]) << 8 | bytes[i + 1]);
    }
    ByteMarks marks;
    for (size_t bit = 0; bit < seen.size(); ++bit)
        marks.m_bits[bit / 64] |= quint64(seen[bit]) << (bit % 64);
    return marks;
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
