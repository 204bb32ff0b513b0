// Reading JSON values from simdjson's on-demand walk. Strings are taken from the text itself
// (unescaped into buffers of their own where they hold escapes), never through the parser's string
// buffer, so a parser kept for the next document keeps no text of the last.
#include "QuiventraKit/model/json/JSONValueReader.h"

#include "QuiventraKit/model/Wipe.h"

#include <cmath>
#include <cstring>
#include <string>

namespace quiventra {

using namespace JSONReading;

namespace {

constexpr double two63 = 9223372036854775808.0;

JSONValue number(double value) {
    if (value == std::trunc(value) && value >= -two63 && value < two63)
        return JSONValue(static_cast<qint64>(value));
    return JSONValue(value);
}

// A number token read by simdjson's document parser, inside an array as anywhere in a document.
// It refuses integer literals beyond 64 bits, which are valid JSON and read as doubles here: marked
// with "e0", they parse as one.
JSONValue numberOf(std::string_view token) {
    thread_local simdjson::dom::parser parser;
    std::string text;
    text.reserve(token.size() + 4 + simdjson::SIMDJSON_PADDING);
    text.append("[").append(token).append("]");
    simdjson::dom::element array;
    simdjson::error_code error = parser.parse(text.data(), text.size(), false).get(array);
    const bool integral = token.find_first_of(".eE") == std::string_view::npos;
    if (error == simdjson::NUMBER_ERROR && integral && token.size() > 18) {
        text.insert(text.size() - 1, "e0");
        error = parser.parse(text.data(), text.size(), false).get(array);
    }
    Wipe::release(text);
    simdjson::dom::element element;
    if (error || array.at(0).get(element))
        invalid();
    switch (element.type()) {
    case simdjson::dom::element_type::INT64:
        return JSONValue(element.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64: // only beyond the int64 range
        return JSONValue(static_cast<double>(element.get_uint64().value_unsafe()));
    case simdjson::dom::element_type::DOUBLE:
        return number(element.get_double().value_unsafe());
    default:
        invalid();
    }
}

} // namespace

std::optional<JSONValue> JSONValueReader::readContainer(ondemand::document& document) {
    ondemand::json_type type;
    check(document.type().get(type));
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        check(document.get_object().get(object));
        return JSONValue(readObject(object, 0));
    }
    if (type == ondemand::json_type::array) {
        ondemand::array array;
        check(document.get_array().get(array));
        return JSONValue(readArray(array, 0));
    }
    return std::nullopt;
}

// `depth` counts the containers with members around the value.
JSONValue JSONValueReader::readValue(ondemand::value& node, int depth) {
    ondemand::json_type type;
    check(node.type().get(type));
    switch (type) {
    case ondemand::json_type::object: {
        ondemand::object object;
        check(node.get_object().get(object));
        return JSONValue(readObject(object, depth));
    }
    case ondemand::json_type::array: {
        ondemand::array array;
        check(node.get_array().get(array));
        return JSONValue(readArray(array, depth));
    }
    case ondemand::json_type::string:
        return JSONValue::fromUtf8(readString(node)); // the text was checked to be UTF-8
    case ondemand::json_type::boolean: {
        bool value = false;
        check(node.get_bool().get(value));
        return JSONValue(value);
    }
    case ondemand::json_type::null: {
        bool isNull = false;
        check(node.is_null().get(isNull));
        if (!isNull)
            invalid();
        return JSONValue();
    }
    case ondemand::json_type::number:
        return readNumber(node);
    }
    invalid();
}

// Every number but an exact integer is read by simdjson's document parser, whose reading of
// numbers is the complete one.
JSONValue JSONValueReader::readNumber(ondemand::value& node) {
    if (const std::optional<int64_t> integer = exactInteger(node))
        return JSONValue(*integer);
    std::string_view token = node.raw_json_token();
    while (!token.empty() && isWhiteSpace(token.back()))
        token.remove_suffix(1);
    return numberOf(token);
}

QByteArray JSONValueReader::readString(ondemand::value& node) {
    const std::optional<StringToken> token = stringToken(node);
    if (!token)
        invalid();
    if (token->hasEscapes())
        return unescaped(m_parser, *token);
    const char* const begin = token->inner.data();
    const auto size = static_cast<qsizetype>(token->inner.size());
    return m_shared ? m_shared->slice(begin, size) : QByteArray(begin, size);
}

JSONArray JSONValueReader::readArray(ondemand::array array, int depth) {
    JSONArray values;
    for (auto element : array) {
        if (values.isEmpty() && depth + 1 >= maxDepth)
            invalid();
        ondemand::value value;
        check(std::move(element).get(value));
        values.append(readValue(value, depth + 1));
    }
    return values;
}

} // namespace quiventra
