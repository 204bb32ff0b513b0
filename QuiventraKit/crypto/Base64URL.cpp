#include "QuiventraKit/crypto/Base64URL.h"

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/Sodium.h"

#include <sodium.h>

namespace quiventra::Base64URL {

namespace {

constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// True when every code unit is one of A-Z, a-z, 0-9, "-" and "_". libsodium alone would read any
// byte from 0x80 up as a digit, so non-ASCII text must be refused first. The scan has no branch on
// the characters, as the decoder it guards runs in constant time for texts that encode keys.
bool onlyAlphabet(QStringView text) {
    unsigned outside = 0;
    for (const QChar c : text) {
        const unsigned u = c.unicode();
        const unsigned inside = unsigned(u - 'A' < 26u) | unsigned(u - 'a' < 26u) | unsigned(u - '0' < 10u) |
                                unsigned(u == '-') | unsigned(u == '_');
        outside |= inside ^ 1u;
    }
    return outside == 0;
}

} // namespace

QString encode(QByteArrayView bytes) {
    Sodium::ensureInitialized();
    QByteArray text(static_cast<qsizetype>(sodium_base64_encoded_len(bytes.size(), variant)), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    return QString::fromLatin1(text.constData()); // up to the terminating zero
}

QByteArray decode(QStringView text) {
    Sodium::ensureInitialized();
    if (text.isEmpty())
        return {};
    if (!onlyAlphabet(text))
        throw CryptoError(CryptoError::Code::invalidEncoding);
    const QByteArray ascii = text.toLatin1();
    QByteArray bytes(ascii.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), ascii.constData(),
                          ascii.size(), nullptr, &length, nullptr, variant) != 0)
        throw CryptoError(CryptoError::Code::invalidEncoding);
    bytes.truncate(static_cast<qsizetype>(length));
    return bytes;
}

} // namespace quiventra::Base64URL
