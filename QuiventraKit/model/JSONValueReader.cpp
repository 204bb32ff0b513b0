// Reading JSON text into JSONValue: simdjson's DOM parser, then one conversion pass that applies
// our number rule and sorts every object's keys.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"
#include "QuiventraKit/model/SimdjsonPadding.h"
#include "QuiventraKit/model/TextEquivalence.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace quiventra {

// One conversion pass over a parsed document. Object keys repeat from row to row, so each distinct
// key is converted and normalised once and then shared, and the order the keys of one object are
// written in is worked out once for all objects with the same keys in the same order. The fields
// of the objects being converted wait on one stack instead of a list per object.
class JSONValueReader {
public:
    JSONValue convert(simdjson::dom::element element);
    JSONObject convertObject(simdjson::dom::object object);

private:
    struct Key {
        QString text;
        QString canonical;
        QString entryCanonical; // as JSONObject::Entry keeps it: null when the same as text
    };
    struct Pending {
        qsizetype key; // into m_keys
        simdjson::dom::element value;
    };

    // The keys of an object as they came, and the positions among them of the fields kept (the last
    // of each repeated key), in the order they are written.
    struct Shape {
        std::vector<qsizetype> keys;
        std::vector<size_t> kept;
    };

    qsizetype keyFor(std::string_view utf8);
    bool isLastShape(size_t base, size_t end) const;
    void learnShape(size_t base, size_t end);
    const QString& canonicalOf(qsizetype key) const { return m_keys[static_cast<size_t>(key)].canonical; }

    std::vector<Key> m_keys;
    // Recently seen keys by a hash of their bytes: key bytes (into the parser's string buffer, which
    // lives as long as this pass) and their place in m_keys.
    struct CacheSlot {
        std::string_view utf8;
        qsizetype key = -1;
    };
    std::array<CacheSlot, 64> m_cache{};
    Shape m_lastShape; // of the last object read
    std::vector<Pending> m_pending;
    std::vector<size_t> m_order; // the kept fields of the objects being converted, in written order
};

namespace {

constexpr double two63 = 9223372036854775808.0;
// Documents up to this size use a parser of the thread's own, kept for the next one; larger ones a
// parser of their own whose buffers (as large as the document, twice over) go once it is read, so
// that a large document read once (the whole cache, a first sync's pages) leaves no memory behind.
constexpr size_t sharedParserLimit = 1 << 20;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

JSONValue number(double value) {
    if (value == std::trunc(value) && value >= -two63 && value < two63)
        return JSONValue(static_cast<qint64>(value));
    return JSONValue(value);
}

// simdjson refuses integer literals beyond 64 bits, which are valid JSON and read as doubles
// here. Marks every long integer literal outside strings with "e0" so it parses as a double.
std::string markLongIntegers(QByteArrayView bytes) {
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()) + 64);
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        if (c == '"') {
            const qsizetype start = i++;
            while (i < n && bytes[i] != '"')
                i += bytes[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
            out.append(bytes.data() + start, static_cast<size_t>(i - start));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            bool integral = true;
            while (i < n && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == '-' ||
                             bytes[i] == '+' || bytes[i] == '.' || bytes[i] == 'e' || bytes[i] == 'E')) {
                if (bytes[i] == '.' || bytes[i] == 'e' || bytes[i] == 'E')
                    integral = false;
                ++i;
            }
            out.append(bytes.data() + start, static_cast<size_t>(i - start));
            if (integral && i - start > 18)
                out.append("e0");
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

template <class Use> auto withParsed(QByteArrayView bytes, Use use) {
    thread_local simdjson::dom::parser sharedParser;
    std::optional<simdjson::dom::parser> ownParser;
    simdjson::dom::parser* parser = &sharedParser;
    if (static_cast<size_t>(bytes.size()) > sharedParserLimit)
        parser = &ownParser.emplace();
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    simdjson::dom::element root;
    auto error =
        parser->parse(bytes.data(), static_cast<size_t>(bytes.size()), !paddingReadable(bytes)).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        const std::string marked = markLongIntegers(bytes);
        error = parser->parse(marked).get(root);
    }
    if (error)
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    return use(root);
}

} // namespace

qsizetype JSONValueReader::keyFor(std::string_view utf8) {
    size_t hash = utf8.size();
    if (!utf8.empty())
        hash = hash * 31 + static_cast<unsigned char>(utf8.front()) * 7 +
               static_cast<unsigned char>(utf8.back());
    CacheSlot& slot = m_cache[hash % m_cache.size()];
    if (slot.key >= 0 && slot.utf8 == utf8)
        return slot.key;
    QString text = fromUtf8(utf8);
    QString canonical = TextEquivalence::canonical(text);
    QString entryCanonical = canonical == text ? QString() : canonical;
    m_keys.push_back(Key{std::move(text), std::move(canonical), std::move(entryCanonical)});
    slot = CacheSlot{utf8, static_cast<qsizetype>(m_keys.size()) - 1};
    return slot.key;
}

JSONValue JSONValueReader::convert(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::STRING: {
        const std::string_view text = element.get_string().value_unsafe(); // valid UTF-8
        return JSONValue::fromUtf8(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
    case element_type::BOOL:
        return JSONValue(element.get_bool().value_unsafe());
    case element_type::INT64:
        return JSONValue(element.get_int64().value_unsafe());
    case element_type::UINT64: // only beyond the int64 range
        return JSONValue(static_cast<double>(element.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
        return number(element.get_double().value_unsafe());
    case element_type::ARRAY: {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        JSONArray values;
        values.reserve(static_cast<qsizetype>(array.size()));
        for (simdjson::dom::element child : array)
            values.append(convert(child));
        return JSONValue(std::move(values));
    }
    case element_type::OBJECT:
        return JSONValue(convertObject(element.get_object().value_unsafe()));
    case element_type::NULL_VALUE:
        break;
    }
    return JSONValue();
}

bool JSONValueReader::isLastShape(size_t base, size_t end) const {
    const std::vector<qsizetype>& keys = m_lastShape.keys;
    if (keys.size() != end - base)
        return false;
    for (size_t i = base; i < end; ++i)
        if (m_pending[i].key != keys[i - base])
            return false;
    return true;
}

// Keys come out sorted by Unicode scalar values of their canonical form. Keys that repeat
// (also under canonical equivalence) end up adjacent; the last value wins.
void JSONValueReader::learnShape(size_t base, size_t end) {
    std::vector<qsizetype>& keys = m_lastShape.keys;
    std::vector<size_t>& kept = m_lastShape.kept;
    keys.clear();
    kept.clear();
    bool sorted = true;
    for (size_t i = base; i < end; ++i) {
        const qsizetype key = m_pending[i].key;
        if (sorted && !keys.empty() &&
            TextEquivalence::compareScalars(canonicalOf(keys.back()), canonicalOf(key)) >= 0)
            sorted = false;
        keys.push_back(key);
        kept.push_back(i - base);
    }
    if (sorted)
        return;
    const auto before = [this, &keys](size_t a, size_t b) {
        return keys[a] != keys[b] &&
               TextEquivalence::compareScalars(canonicalOf(keys[a]), canonicalOf(keys[b])) < 0;
    };
    // Objects are mostly small: an insertion sort is stable without the buffer stable_sort takes.
    if (kept.size() <= 16) {
        for (auto next = kept.begin() + 1; next < kept.end(); ++next)
            for (auto at = next; at > kept.begin() && before(*at, *(at - 1)); --at)
                std::iter_swap(at, at - 1);
    } else {
        std::stable_sort(kept.begin(), kept.end(), before);
    }
    size_t written = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i + 1 < kept.size() && canonicalOf(keys[kept[i + 1]]) == canonicalOf(keys[kept[i]]))
            continue;
        kept[written++] = kept[i];
    }
    kept.resize(written);
}

JSONObject JSONValueReader::convertObject(simdjson::dom::object object) {
    // This object's fields are m_pending[base...] and its order m_order[orderBase...]; converting a
    // value pushes the fields of the objects inside it above them, so both are read by position,
    // never by reference.
    const size_t base = m_pending.size();
    for (const simdjson::dom::key_value_pair field : object)
        m_pending.push_back(Pending{keyFor(field.key), field.value});
    const size_t end = m_pending.size();
    if (!isLastShape(base, end))
        learnShape(base, end);
    const size_t orderBase = m_order.size();
    m_order.insert(m_order.end(), m_lastShape.kept.begin(), m_lastShape.kept.end());
    const size_t orderEnd = m_order.size();

    JSONObject result;
    result.m_entries.reserve(orderEnd - orderBase);
    for (size_t i = orderBase; i < orderEnd; ++i) {
        const Pending field = m_pending[base + m_order[i]];
        JSONValue value = convert(field.value);
        const Key& key = m_keys[static_cast<size_t>(field.key)];
        result.m_entries.push_back(JSONObject::Entry{key.text, key.entryCanonical, std::move(value)});
    }
    m_pending.resize(base);
    m_order.resize(orderBase);
    result.rebuildIndex();
    return result;
}

JSONValue JSONValue::parse(QByteArrayView bytes) {
    return withParsed(bytes, [](simdjson::dom::element root) { return JSONValueReader().convert(root); });
}

JSONObject JSONValue::parseObject(QByteArrayView bytes) {
    return withParsed(bytes, [](simdjson::dom::element root) {
        if (root.type() != simdjson::dom::element_type::OBJECT)
            throw JSONCodingError(JSONCodingError::Code::notAnObject);
        return JSONValueReader().convertObject(root.get_object().value_unsafe());
    });
}

} // namespace quiventra
