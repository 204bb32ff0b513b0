#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <array>

namespace quiventra {

// Which bytes and pairs of neighbouring bytes a text holds, folded into 256 bits. A text that lacks
// one of a word's marks cannot hold the word, so a search passes over most texts without reading
// them. White space takes no part: no word of a query holds any.
class ByteMarks {
public:
    static constexpr qsizetype size = 32; // bytes, as stored

    static ByteMarks of(QByteArrayView text);
    // The marks of an all-ASCII text lower-cased, read in place.
    static ByteMarks ofLowered(QStringView asciiText);
    static ByteMarks read(const char* from);
    void write(char* to) const;

    bool covers(const ByteMarks& word) const {
        quint64 missing = 0;
        for (size_t i = 0; i < m_bits.size(); ++i)
            missing |= word.m_bits[i] & ~m_bits[i];
        return missing == 0;
    }

private:
    template <typename ByteAt> static ByteMarks gathered(qsizetype size, const ByteAt& byteAt);

    std::array<quint64, 4> m_bits{};
};

} // namespace quiventra
