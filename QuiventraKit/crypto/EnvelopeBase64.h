#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The URL-safe base64 body of a sealed envelope, written and read straight as text: table coders
// that give and accept exactly what Base64URL gives and accepts (no padding, no character outside
// the alphabet, unused trailing bits zero). Their time depends on the bytes, so they are for
// ciphertext only: text that encodes a secret key goes through Base64URL's constant-time coders.
namespace quiventra::EnvelopeBase64 {

// `prefix` followed by the text of the bytes, made in one buffer of its final size.
QString encode(QStringView prefix, QByteArrayView bytes);

// The bytes, or nothing when the text is not canonical URL-safe base64.
std::optional<QByteArray> decode(QStringView text);
std::optional<QByteArray> decode(QByteArrayView text); // the text in ASCII
// The same into `out`, which has room for decodedSize(text.size()) bytes: whether it was canonical.
bool decode(QByteArrayView text, char* out);
// How many bytes a text of `length` characters decodes to; -1 when no canonical text has that length.
qsizetype decodedSize(qsizetype length);

} // namespace quiventra::EnvelopeBase64
