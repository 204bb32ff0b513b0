// Arbitrary text through Base64URL (first byte even) or Hex (odd): decoding fails only with
// invalidEncoding, and what decodes encodes back to the same text (Hex: in lower case). The rest of
// the input is also encoded as bytes and must decode back to them.
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/Hex.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

void check(QByteArray (*decode)(QStringView), QString (*encode)(QByteArrayView), const QString& text,
           const QString& canonical) {
    try {
        if (encode(decode(text)) != canonical)
            std::abort();
    } catch (const CryptoError& error) {
        if (error.code() != CryptoError::Code::invalidEncoding)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = QString::fromUtf8(bytes);
    if (data[0] % 2 == 0) {
        check(&Base64URL::decode, &Base64URL::encode, text, text);
        if (Base64URL::decode(Base64URL::encode(bytes)) != bytes)
            std::abort();
    } else {
        check(&Hex::decode, &Hex::encode, text, text.toLower());
        if (Hex::decode(Hex::encode(bytes)) != bytes)
            std::abort();
    }
    return 0;
}
