/*
 * Writes each byte as two hex digits, high half first, and reads such pairs back. An odd length or
 * a character that is no hex digit ends decoding with an exception.
 */
#include "QuiventraKit/crypto/Hex.h"

#include "QuiventraKit/crypto/CryptoError.h"

namespace quiventra::Hex {

namespace {
int nibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw CryptoError(CryptoError::Code::invalidEncoding);
}
} // namespace

QString encode(QByteArrayView bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    QString text(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Made unsigned first, because a negative char shifted right would index outside the
        // digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = QLatin1Char(digits[byte >> 4]);
        text[2 * i + 1] = QLatin1Char(digits[byte & 0x0f]);
    }
    return text;
}

QByteArray decode(QStringView text) {
    // Non-ASCII characters become bytes that nibble() refuses, so none can pass for a digit.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() % 2 != 0)
        throw CryptoError(CryptoError::Code::invalidEncoding);
    QByteArray bytes(utf8.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(nibble(utf8[2 * i]) << 4 | nibble(utf8[2 * i + 1]));
    return bytes;
}

} // namespace quiventra::Hex
