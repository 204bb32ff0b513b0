// Reading a document's top-level object without reading the large objects it holds: simdjson's
// on-demand parser walks the structure, and only the members that are kept are read, each by
// JSONValue::parse, so every value follows the one set of rules.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"
#include "QuiventraKit/model/SimdjsonPadding.h"
#include "QuiventraKit/model/TextEquivalence.h"

#include <simdjson.h>

#include <algorithm>

namespace quiventra {

namespace {

using simdjson::ondemand::json_type;

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text of a value as it stands in the document, read past unless the caller reads it.
simdjson::error_code rawText(simdjson::ondemand::value value, json_type kind, std::string_view& text) {
    if (kind == json_type::object) {
        simdjson::ondemand::object object;
        if (const auto error = value.get_object().get(object))
            return error;
        return object.raw_json().get(text);
    }
    if (kind == json_type::array) {
        simdjson::ondemand::array array;
        if (const auto error = value.get_array().get(array))
            return error;
        return array.raw_json().get(text);
    }
    text = value.raw_json_token();
    return simdjson::SUCCESS;
}

// The top-level object with the skipped objects left empty; nothing when the document is no object
// or the walk meets anything it cannot vouch for (then a full read decides).
std::optional<JSONObject> skim(simdjson::padded_string_view input, const QStringList& skipped) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    json_type kind;
    if (parser.iterate(input).get(document) || document.type().get(kind) || kind != json_type::object)
        return std::nullopt;
    // Only white space may follow the object.
    std::string_view whole;
    simdjson::ondemand::object root;
    if (document.get_object().get(root) || root.raw_json().get(whole))
        return std::nullopt;
    const char* const end = input.data() + input.length();
    if (!std::all_of(whole.data() + whole.size(), end, isWhiteSpace))
        return std::nullopt;
    document.rewind();

    if (document.get_object().get(root))
        return std::nullopt;
    JSONObject object;
    for (auto member : root) {
        simdjson::ondemand::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key))
            return std::nullopt;
        const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        simdjson::ondemand::value value = field.value();
        if (value.type().get(kind))
            return std::nullopt;
        if (kind == json_type::object && skipped.contains(TextEquivalence::canonical(name))) {
            object.set(name, JSONObject()); // the walk steps over it to the next member
            continue;
        }
        std::string_view text;
        if (rawText(value, kind, text))
            return std::nullopt;
        object.set(name, JSONValue::parse(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
    }
    return object;
}

} // namespace

JSONValue JSONValue::parseSkippingObjects(QByteArrayView bytes, const QStringList& skipped) {
    if (bytes.isEmpty())
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    const auto size = static_cast<size_t>(bytes.size());
    simdjson::padded_string copy;
    simdjson::padded_string_view input(bytes.data(), size, size + simdjson::SIMDJSON_PADDING);
    if (!paddingReadable(bytes)) {
        copy = simdjson::padded_string(bytes.data(), size);
        input = copy;
    }
    if (std::optional<JSONObject> object = skim(input, skipped))
        return std::move(*object);

    // Read whole, the text gives parse()'s value or parse()'s error.
    JSONValue whole = parse(bytes);
    const JSONObject* read = whole.asObject();
    if (!read)
        return whole;
    JSONObject kept = *read;
    for (const QString& name : skipped) {
        const JSONValue* value = kept.value(name);
        if (value && value->isObject())
            kept.set(name, JSONObject());
    }
    return kept;
}

} // namespace quiventra
