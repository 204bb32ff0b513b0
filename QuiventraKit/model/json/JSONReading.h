#pragma once

// Internal to the readers of JSON text: the rules they share, so that every reader takes a value as
// the others do. The walks over simdjson's on-demand parser take them (JSONValueReader, the
// item document's ItemDocumentReader and the api's SyncPageReader, the last two through JSONInput);
// the skim of a document's top level (JSONValueSkim) its white space.

#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <QByteArray>
#include <QChar>

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quiventra {

namespace ondemand = simdjson::ondemand;

namespace JSONReading {

// Containers with members nest at most this deep, as simdjson's own limit for documents.
inline constexpr int maxDepth = static_cast<int>(simdjson::DEFAULT_MAX_DEPTH);

[[noreturn]] inline void invalid() {
    throw JSONCodingError(JSONCodingError::Code::invalidJSON);
}

inline void check(simdjson::error_code error) {
    if (error)
        invalid();
}

inline bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A string value as it stands in the text: its bytes between the quotes, escapes not yet read, and
// the form simdjson unescapes them from.
struct StringToken {
    std::string_view inner;
    ondemand::raw_json_string raw;

    bool hasEscapes() const noexcept { return std::memchr(inner.data(), '\\', inner.size()) != nullptr; }
    // The token with its quotes.
    std::string_view quoted() const noexcept { return {inner.data() - 1, inner.size() + 2}; }
};

// The string value's token; nothing when the value is no well-formed string.
inline std::optional<StringToken> stringToken(ondemand::value& node) {
    // The token runs from the opening quote to the next token; the closing quote ends what is not
    // white space.
    std::string_view quoted = node.raw_json_token();
    while (!quoted.empty() && isWhiteSpace(quoted.back()))
        quoted.remove_suffix(1);
    ondemand::raw_json_string raw;
    if (node.get_raw_json_string().get(raw) || quoted.size() < 2 || quoted.back() != '"')
        return std::nullopt;
    return StringToken{quoted.substr(1, quoted.size() - 2), raw};
}

// The string unescaped into a buffer of its own, with the room the unescaper may write past its end.
inline QByteArray unescaped(const ondemand::parser& parser, const StringToken& token) {
    QByteArray text(static_cast<qsizetype>(token.quoted().size() + simdjson::SIMDJSON_PADDING),
                    Qt::Uninitialized);
    auto* end = reinterpret_cast<uint8_t*>(text.data());
    std::string_view result;
    if (parser.unescape(token.raw, end).get(result)) {
        Wipe::release(text);
        invalid();
    }
    text.truncate(static_cast<qsizetype>(result.size()));
    return text;
}

// Whether the key's bytes are the ASCII `name`'s, then the closing quote, compared where the key
// lies in the text (whose padding may be read). A key with an escape or any byte beyond ASCII never
// matches: the common reading compares those under canonical equivalence.
template <class Name> bool keyIs(ondemand::raw_json_string key, const Name& name) {
    const char* const bytes = key.raw();
    const auto size = static_cast<size_t>(name.size());
    if (bytes[size] != '"')
        return false;
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) != QChar(name[i]).unicode())
            return false;
    return true;
}

// Walks every member of the object once for a reader that knows each member it takes: `placeOf(key,
// n)` gives the member's place among at most 32 known ones (n counts the members before it), or -1;
// `take(place, value)` reads it. The places seen, as bits; nothing at the first member placed
// nowhere or twice, or that `take` cannot vouch for.
template <class PlaceOf, class Take>
std::optional<std::uint32_t> eachKnownMember(ondemand::object object, const PlaceOf& placeOf,
                                             const Take& take) {
    std::uint32_t seen = 0;
    size_t count = 0;
    for (auto entry : object) {
        ondemand::field field;
        if (std::move(entry).get(field))
            return std::nullopt;
        const int place = placeOf(field.key(), count++);
        if (place < 0 || place >= 32 || (seen & (1u << place)))
            return std::nullopt;
        seen |= 1u << place;
        if (!take(size_t(place), field.value()))
            return std::nullopt;
    }
    return seen;
}

// Walks every element of an array with `take(value)`; false where the value is no array or an
// element fails.
template <class Take> bool eachElement(ondemand::value& node, const Take& take) {
    ondemand::array array;
    if (node.get_array().get(array))
        return false;
    for (auto element : array) {
        ondemand::value value;
        if (std::move(element).get(value) || !take(value))
            return false;
    }
    return true;
}

// An integer in the int64 range written without fraction or exponent, nearly every number of our
// documents, read as it is met; nothing for every other number, which takes the complete reading.
inline std::optional<int64_t> exactInteger(ondemand::value& node) {
    ondemand::number_type type;
    int64_t integer = 0;
    if (node.get_number_type().get(type) || type != ondemand::number_type::signed_integer ||
        node.get_int64().get(integer))
        return std::nullopt;
    return integer;
}

} // namespace JSONReading

} // namespace quiventra
