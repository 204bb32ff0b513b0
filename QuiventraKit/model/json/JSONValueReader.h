#pragma once

// Internal to the JSON parse: the pass that turns simdjson's on-demand walk of a text into
// JSONValue. Split over JSONValueReader.cpp (values) and JSONValueReaderObjects.cpp (objects and
// their keys); JSONValueParse.cpp runs it.

#include "QuiventraKit/model/json/ByteSlices.h"
#include "QuiventraKit/model/json/JSONReading.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace quiventra {

// One conversion pass over a document. Object keys repeat from row to row, so each distinct key is
// converted and normalised once and then shared, and the order the keys of one object are written
// in is worked out once for all objects with the same keys in the same order. The fields of the
// objects being converted wait on one stack instead of a list per object.
class JSONValueReader {
public:
    // With `shared`, strings without escapes share its buffer, in which the text lies.
    JSONValueReader(const ondemand::parser& parser, QByteArrayView text, const ByteSlices* shared);

    // The document's object or array; nothing for a scalar.
    std::optional<JSONValue> readContainer(ondemand::document& document);

private:
    struct Key {
        QString text;
        QString canonical;
        QString entryCanonical;  // as JSONObject::Entry keeps it: null when the same as text
        std::string_view inText; // its bytes in the text, which outlives this pass; none if escaped
    };
    struct Pending {
        qsizetype key; // into m_keys
        JSONValue value;
    };
    // The keys of an object as they came, and the positions among them of the fields kept (the last
    // of each repeated key), in the order they are written.
    struct Shape {
        std::vector<qsizetype> keys;
        std::vector<size_t> kept;
    };

    JSONValue readValue(ondemand::value& value, int depth);
    JSONValue readNumber(ondemand::value& value);
    QByteArray readString(ondemand::value& value);
    JSONArray readArray(ondemand::array array, int depth);
    JSONObject readObject(ondemand::object object, int depth);
    qsizetype keyFor(ondemand::raw_json_string raw, size_t field);
    qsizetype addKey(std::string_view utf8, std::string_view inText);
    bool isLastShape(size_t base, size_t end) const;
    void learnShape(size_t base, size_t end);
    const QString& canonicalOf(qsizetype key) const { return m_keys[static_cast<size_t>(key)].canonical; }

    const ondemand::parser& m_parser;
    const char* m_end; // of the text
    const ByteSlices* m_shared;
    std::vector<Key> m_keys;
    // Recently seen keys by a hash of their bytes: key bytes (in the text, which outlives this pass)
    // and their place in m_keys.
    struct CacheSlot {
        std::string_view utf8;
        qsizetype key = -1;
    };
    std::array<CacheSlot, 64> m_cache{};
    Shape m_lastShape; // of the last object read
    std::vector<Pending> m_pending;
    std::vector<size_t> m_order; // the kept fields of the objects being converted, in written order
};

} // namespace quiventra
