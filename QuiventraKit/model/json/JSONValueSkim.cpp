// Reading a document's top-level object without reading the large objects it holds. A scan finds
// where each top-level value ends, and the skipped objects are cut out of the text, "{}" left in
// their place; what remains, a small part of a cache file, is read by JSONValue::parse, so every
// value follows the one set of rules. The scan builds nothing and needs no index of the document,
// whose pages it passes over once; UTF-8 is checked over the whole text, as parse() checks it.
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONReading.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <simdjson.h>

#include <bitset>
#include <cstring>

namespace quiventra {

namespace {

using JSONReading::isWhiteSpace;

// Each step takes the position of what it passes over and returns the position past it, or nullptr
// where the text is not what a valid document holds (a full read then decides).
const char* skipSpace(const char* p, const char* end) {
    while (p < end && isWhiteSpace(*p))
        ++p;
    return p;
}

// From an opening quote: past the closing one, the first that no odd run of backslashes escapes.
const char* stringEnd(const char* open, const char* end) {
    for (const char* p = open + 1; p < end;) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
        if (!quote)
            return nullptr;
        const char* escapes = quote;
        while (escapes > open + 1 && escapes[-1] == '\\')
            --escapes;
        if ((quote - escapes) % 2 == 0)
            return quote + 1;
        p = quote + 1;
    }
    return nullptr;
}

// From an opening bracket: past the one that closes it, brackets matched by kind and nested no
// deeper than parse() reads.
const char* containerEnd(const char* p, const char* end) {
    std::bitset<JSONReading::maxDepth> isArray;
    int depth = 0;
    for (; p < end; ++p) {
        switch (*p) {
        case '"':
            p = stringEnd(p, end);
            if (!p)
                return nullptr;
            --p;
            break;
        case '{':
        case '[':
            if (depth == JSONReading::maxDepth)
                return nullptr;
            isArray[size_t(depth++)] = *p == '[';
            break;
        case '}':
        case ']':
            if (depth == 0 || isArray[size_t(depth - 1)] != (*p == ']'))
                return nullptr;
            if (--depth == 0)
                return p + 1;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

const char* valueEnd(const char* p, const char* end) {
    if (*p == '"')
        return stringEnd(p, end);
    if (*p == '{' || *p == '[')
        return containerEnd(p, end);
    const char* scalar = p; // a number or a literal, checked by the read of what is kept
    while (p < end && !isWhiteSpace(*p) && *p != ',' && *p != '}' && *p != ']')
        ++p;
    return p > scalar ? p : nullptr;
}

// Whether a key, its bytes between the quotes, names one of the skipped members. A key in plain
// ASCII is canonical as it stands; one with escapes or other characters is left to the full read.
std::optional<bool> isSkipped(std::string_view key, const QStringList& skipped) {
    for (const char c : key)
        if (c == '\\' || static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    const QLatin1StringView name(key.data(), qsizetype(key.size()));
    return skipped.contains(name);
}

// The text with the values of the skipped members that are objects replaced by "{}"; nothing when
// there are none, the text is no object or the scan meets anything it cannot vouch for.
std::optional<QByteArray> withoutSkippedObjects(QByteArrayView bytes, const QStringList& skipped) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = skipSpace(begin, end);
    if (p == end || *p != '{')
        return std::nullopt;
    p = skipSpace(p + 1, end);
    QByteArray kept;
    const char* copied = begin;
    while (p < end && *p == '"') {
        const char* keyEnd = stringEnd(p, end);
        if (!keyEnd)
            return std::nullopt;
        const std::optional<bool> skip = isSkipped(std::string_view(p + 1, size_t(keyEnd - p - 2)), skipped);
        if (!skip)
            return std::nullopt;
        p = skipSpace(keyEnd, end);
        if (p == end || *p != ':')
            return std::nullopt;
        const char* value = skipSpace(p + 1, end);
        const char* after = value < end ? valueEnd(value, end) : nullptr;
        if (!after)
            return std::nullopt;
        if (*skip && *value == '{') {
            kept.append(copied, value - copied).append("{}");
            copied = after;
        }
        p = skipSpace(after, end);
        if (p < end && *p == '}') {
            if (copied == begin)
                return std::nullopt;
            return kept.append(copied, end - copied);
        }
        if (p == end || *p != ',')
            return std::nullopt;
        p = skipSpace(p + 1, end);
    }
    return std::nullopt;
}

} // namespace

JSONValue JSONValue::parseSkippingObjects(QByteArrayView bytes, const QStringList& skipped) {
    if (simdjson::validate_utf8(bytes.data(), size_t(bytes.size()))) {
        if (const std::optional<QByteArray> kept = withoutSkippedObjects(bytes, skipped))
            return parse(*kept);
    }

    // Read whole, the text gives parse()'s value or parse()'s error.
    JSONValue whole = parse(bytes);
    const JSONObject* read = whole.asObject();
    if (!read)
        return whole;
    JSONObject blanked = *read;
    for (const QString& name : skipped) {
        const JSONValue* value = blanked.value(name);
        if (value && value->isObject())
            blanked.set(name, JSONObject());
    }
    return blanked;
}

} // namespace quiventra
