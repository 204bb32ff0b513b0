// Reads arbitrary bytes as an item document; a document that reads must write out, read back as
// an equal item and write the same bytes again.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/VaultItem.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VaultItem item;
    try {
        item = VaultItem::fromPlaintext(
            "id", 1, QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const JSONCodingError&) {
        return 0;
    }
    const QByteArray written = item.plaintextJSON();
    try {
        const VaultItem again = VaultItem::fromPlaintext("id", 1, written);
        if (!(again == item) || again.plaintextJSON() != written)
            std::abort();
    } catch (const JSONCodingError&) {
        std::abort();
    }
    (void)item.subtitle();
    (void)item.minimizedForFilling();
    return 0;
}
