// Parsing JSON text: simdjson's on-demand parser indexes the text (JSONInput), and one
// JSONValueReader pass in document order converts each value as it is met.
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/model/json/JSONInput.h"
#include "QuiventraKit/model/json/JSONValueReader.h"

#include <optional>
#include <string>

namespace quiventra {

using namespace JSONReading;

namespace {

JSONValue readText(QByteArrayView bytes, const QByteArray* owner);

// A document of one scalar is read as the only element of an array around it, which takes its
// values through the same readers as every other value.
JSONValue readScalarText(QByteArrayView bytes) {
    std::string wrapped;
    wrapped.reserve(static_cast<size_t>(bytes.size()) + 2 + simdjson::SIMDJSON_PADDING);
    wrapped.push_back('[');
    wrapped.append(bytes.data(), static_cast<size_t>(bytes.size()));
    wrapped.push_back(']');
    const Wipe::OnExit<std::string> text(std::move(wrapped));
    JSONValue array = readText(QByteArrayView(text->data(), static_cast<qsizetype>(text->size())), nullptr);
    JSONArray* elements = array.asArray();
    if (!elements || elements->size() != 1)
        invalid();
    return elements->takeFirst();
}

// The text's value. With `owner`, whose bytes the text is, strings share its buffer.
JSONValue readText(QByteArrayView bytes, const QByteArray* owner) {
    JSONInput input(bytes, owner);
    JSONValueReader reader(input.parser(), input.text(), input.slices());
    std::optional<JSONValue> result = reader.readContainer(input.document());
    if (!result)
        return readScalarText(bytes);
    // Only white space may follow the value: the walk has read every token.
    if (!input.atEnd())
        invalid();
    return std::move(*result);
}

} // namespace

JSONValue JSONValue::parse(QByteArrayView bytes) {
    return readText(bytes, nullptr);
}

JSONValue JSONValue::parseShared(const QByteArray& bytes) {
    return readText(bytes, &bytes);
}

JSONObject JSONValue::parseObject(QByteArrayView bytes) {
    JSONValue value = readText(bytes, nullptr);
    if (JSONObject* object = value.asObject())
        return std::move(*object);
    throw JSONCodingError(JSONCodingError::Code::notAnObject);
}

} // namespace quiventra
