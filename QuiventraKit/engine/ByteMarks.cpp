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

void ByteMarks::mark(unsigned feature) {
    const unsigned bit = (feature * 0x9E3779B1u) >> 24; // the top 8 bits of a Fibonacci hash
    m_bits[bit >> 6] |= quint64(1) << (bit & 63);
}

ByteMarks ByteMarks::of(QByteArrayView text) {
    ByteMarks marks;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSpace(bytes[i]))
            continue;
        marks.mark(bytes[i]);
        if (i + 1 < text.size() && !isSpace(bytes[i + 1]))
            marks.mark(0x10000u | unsigned(bytes[i]) << 8 | bytes[i + 1]);
    }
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
