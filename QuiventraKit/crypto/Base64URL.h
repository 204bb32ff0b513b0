#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quiventra::Base64URL {

// URL-safe base64 without padding. Decoding is strict: every byte string has exactly one text.
QString encode(QByteArrayView bytes);
QByteArray decode(QStringView text); // throws CryptoError(invalidEncoding)

} // namespace quiventra::Base64URL
