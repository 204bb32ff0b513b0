// Reads arbitrary bytes as an item document; a document that reads must write out, read back as
// an equal item and write the same bytes again. One read straight from its text must read the same
// by the parsed reading.
#include "QuiventraKit/model/ItemDocumentReader.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<VaultItem> straight = ItemDocumentReader::read<VaultItem>("id", 1, text);
    VaultItem item;
    try {
        item = VaultItem::fromPlaintext("id", 1, text);
        if (straight) {
            const VaultItem parsed = VaultItem::fromJSON("id", 1, JSONValue::parseObject(text));
            if (!(parsed == *straight) || parsed.plaintextJSON() != straight->plaintextJSON())
                std::abort();
        }
    } catch (const JSONCodingError&) {
        if (straight)
            std::abort();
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
