#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

// Decoding the URL-safe base64 body of a sealed envelope, read straight from the text: a table
// decoder that accepts exactly what Base64URL::decode accepts (no padding, no character outside the
// alphabet, unused trailing bits zero). Its time depends on the characters read, so it is for
// ciphertext only: text that encodes a secret key goes through Base64URL's constant-time decoder.
namespace quiventra::EnvelopeBase64 {

// The bytes, or nothing when the text is not canonical URL-safe base64.
std::optional<QByteArray> decode(QStringView text);
std::optional<QByteArray> decode(QByteArrayView text); // the text in ASCII

} // namespace quiventra::EnvelopeBase64
