// Reads arbitrary bytes as a decrypted folder document (first byte even) or vault document (odd); a
// document that reads must write out, read back as an equal one and write the same bytes again.
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

template <typename Document> void roundTrip(QByteArrayView plaintext) {
    Document document;
    try {
        document = Document::fromPlaintext("id", 1, plaintext);
    } catch (const JSONCodingError&) {
        return;
    }
    const QByteArray written = document.plaintextJSON();
    try {
        const Document again = Document::fromPlaintext("id", 1, written);
        if (!(again == document) || again.plaintextJSON() != written)
            std::abort();
    } catch (const JSONCodingError&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView plaintext(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0)
        roundTrip<VaultFolder>(plaintext);
    else
        roundTrip<Vault>(plaintext);
    return 0;
}
