// Parses arbitrary bytes; whatever parses must write out and read back as an equal value, and
// writing that again must give the same bytes. Whatever parses must also read, skipping the objects
// of some top-level members, as the whole value with those objects emptied.
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

JSONValue withEmptied(const JSONValue& value, const QStringList& names) {
    const JSONObject* object = value.asObject();
    if (!object)
        return value;
    JSONObject emptied = *object;
    for (const QString& name : names) {
        const JSONValue* member = emptied.value(name);
        if (member && member->isObject())
            emptied.set(name, JSONObject());
    }
    return emptied;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JSONValue value;
    try {
        value = JSONValue::parse(bytes);
    } catch (const JSONCodingError&) {
        return 0;
    }
    const QByteArray written = value.serialized();
    const QStringList skipped{QStringLiteral("a"), QStringLiteral("items")};
    try {
        const JSONValue again = JSONValue::parse(written);
        if (!(again == value) || again.serialized() != written)
            std::abort();
        if (JSONValue::parseSkippingObjects(bytes, skipped).serialized() !=
            withEmptied(value, skipped).serialized())
            std::abort();
    } catch (const JSONCodingError&) {
        std::abort();
    }
    return 0;
}
