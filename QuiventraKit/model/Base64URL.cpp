/*
 * Converts bytes to and from unpadded, URL-safe Base64 with libsodium, which is initialised before
 * each conversion.
 */
#include "QuiventraKit/model/Base64URL.h"

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/Sodium.h"

#include <sodium.h>

namespace quiventra::Base64URL {

namespace {
constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

QString encode(QByteArrayView bytes) {
    Sodium::ensureInitialized();
    // The computed length includes the terminating zero: 3 bytes need 4 characters and 1 zero, so
    // 5.
    QByteArray text(static_cast<qsizetype>(sodium_base64_encoded_len(bytes.size(), variant)), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    return QString::fromLatin1(text.constData()); // up to the terminating zero
}

QByteArray decode(QStringView text) {
    Sodium::ensureInitialized();
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    // Four characters carry at most three bytes, so a buffer as long as the text is enough, and
    // the surplus is cut off below.
    QByteArray bytes(utf8.size(), '\0');
    size_t length = 0;
    // No characters are set to be ignored and no end pointer is passed, so a space or trailing
    // rest makes the decoding fail.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), utf8.constData(),
                          utf8.size(), nullptr, &length, nullptr, variant) != 0)
        throw CryptoError(CryptoError::Code::invalidEncoding);
    bytes.truncate(static_cast<qsizetype>(length));
    return bytes;
}

} // namespace quiventra::Base64URL
