// Parses arbitrary bytes; whatever parses must write out and read back as an equal value, and
// writing that again must give the same bytes.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JSONValue value;
    try {
        value = JSONValue::parse(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const JSONCodingError&) {
        return 0;
    }
    const QByteArray written = value.serialized();
    try {
        const JSONValue again = JSONValue::parse(written);
        if (!(again == value) || again.serialized() != written)
            std::abort();
    } catch (const JSONCodingError&) {
        std::abort();
    }
    return 0;
}
