/*
 * Decodes Base32 text into secret bytes. Each character adds five bits to a small buffer, and a
 * byte is taken out as soon as eight are there. Empty text, a character outside the alphabet, or
 * text too short for one byte throws invalidSecret.
 */
#include "QuiventraKit/tools/Base32.h"

#include "QuiventraKit/tools/TOTPError.h"

#include <array>

namespace quiventra::Base32 {

namespace {

// The value of every byte in the alphabet, -1 for any other byte; built once.
const std::array<signed char, 256>& values() {
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t;
        t.fill(-1);
        for (int i = 0; i < 32; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        // char may be signed, so both the filling and the lookup index through unsigned char.
        return t;
    }();
    return table;
}

} // namespace

SecretBytes decode(QByteArrayView text) {
    if (text.isEmpty())
        throw TOTPError(TOTPError::Code::invalidSecret);
    const auto& table = values();
    SecretBytes out(text.size() * 5 / 8, SecretBytes::Memory::heap); // an item's text, made often
    qsizetype written = 0;
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = table[static_cast<unsigned char>(c)];
        if (value < 0) {
            buffer = 0;
            throw TOTPError(TOTPError::Code::invalidSecret);
        }
        // At most 7 bits wait before a shift, so 12 are in use after it and the mask loses none.
        buffer = ((buffer << 5) | static_cast<uint32_t>(value)) & 0x1FFF;
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            // Values 12 and 25 make 12 * 32 + 25 = 409 with 10 bits; 409 >> 2 writes 102 and
            // leaves 2 bits waiting.
            out.data()[written++] = static_cast<unsigned char>(buffer >> bits);
        }
    }
    buffer = 0;
    // A single character brings only 5 bits and ends here. Bits left over after longer text are
    // dropped unchecked.
    if (written == 0)
        throw TOTPError(TOTPError::Code::invalidSecret);
    return out;
}

} // namespace quiventra::Base32
