// Reading JSON text into JSONValue: simdjson's DOM parser, then one conversion pass that applies
// our number rule and sorts every object's keys.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"
#include "QuiventraKit/model/ParsedStringsWipe.h"
#include "QuiventraKit/model/SimdjsonPadding.h"
#include "QuiventraKit/model/TextEquivalence.h"
#include "QuiventraKit/model/Wipe.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace quiventra {

// One conversion pass over a parsed document. Object keys repeat from row to row, so each distinct
// key is converted and normalised once and then shared; the fields of the objects being converted
// wait on one stack instead of a list per object.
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

    qsizetype keyFor(std::string_view utf8);

    std::vector<Key> m_keys;
    // Recently seen keys by a hash of their bytes: key bytes (into the parser's string buffer, which
    // lives as long as this pass) and their place in m_keys.
    struct CacheSlot {
        std::string_view utf8;
        qsizetype key = -1;
    };
    std::array<CacheSlot, 64> m_cache{};
    std::vector<Pending> m_pending;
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
// here. Marks every long integer literal outside strings with "e0" so it parses as a double. The
// text is made in room for the most marks it can take and the padding, so it is never moved.
std::string markLongIntegers(QByteArrayView bytes) {
    const auto size = static_cast<size_t>(bytes.size());
    std::string out;
    out.reserve(size + 2 * (size / 19 + 1) + simdjson::SIMDJSON_PADDING);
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

// Decrypted documents pass through here, so the parse leaves no copy of their text behind: the
// padded copy of a text whose padding is not readable is made in a buffer zeroed as it goes (never
// in the parser's own, which it would keep), and the strings the parser unescaped are zeroed once the
// document is converted, however the conversion ends.
template <class Use> auto withParsed(QByteArrayView bytes, Use use) {
    thread_local simdjson::dom::parser sharedParser;
    std::optional<simdjson::dom::parser> ownParser;
    simdjson::dom::parser* parser = &sharedParser;
    if (static_cast<size_t>(bytes.size()) > sharedParserLimit)
        parser = &ownParser.emplace();
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    std::string copy;
    if (!paddingReadable(bytes))
        copy = paddedCopy(bytes);
    const Wipe::OnExit<std::string> padded(std::move(copy));
    const QByteArrayView text = padded->empty() ? bytes : QByteArrayView(padded->data(), bytes.size());
    const ParsedStringsWipe parsedStrings(*parser, text.size());
    simdjson::dom::element root;
    auto error = parser->parse(text.data(), static_cast<size_t>(text.size()), false).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        const Wipe::OnExit<std::string> marked(markLongIntegers(bytes));
        const ParsedStringsWipe markedStrings(*parser, marked->size());
        error = parser->parse(marked->data(), marked->size(), false).get(root);
        if (error)
            throw JSONCodingError(JSONCodingError::Code::invalidJSON);
        return use(root);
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
    case element_type::STRING:
        return JSONValue(fromUtf8(element.get_string().value_unsafe()));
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

// Keys come out sorted by Unicode scalar values of their canonical form. Keys that repeat
// (also under canonical equivalence) end up adjacent; the last value wins.
JSONObject JSONValueReader::convertObject(simdjson::dom::object object) {
    // This object's fields are m_pending[base...]; converting a value pushes the fields of the
    // objects inside it above them, so they are read by position, never by reference.
    const size_t base = m_pending.size();
    bool sorted = true;
    for (const simdjson::dom::key_value_pair field : object) {
        const qsizetype key = keyFor(field.key);
        if (sorted && m_pending.size() > base &&
            TextEquivalence::compareScalars(m_keys[static_cast<size_t>(m_pending.back().key)].canonical,
                                            m_keys[static_cast<size_t>(key)].canonical) >= 0)
            sorted = false;
        m_pending.push_back(Pending{key, field.value});
    }
    const auto canonicalOf = [this](size_t i) -> const QString& {
        return m_keys[static_cast<size_t>(m_pending[i].key)].canonical;
    };
    if (!sorted) {
        const auto first = m_pending.begin() + static_cast<std::ptrdiff_t>(base);
        const auto before = [this](const Pending& a, const Pending& b) {
            return a.key != b.key &&
                   TextEquivalence::compareScalars(m_keys[static_cast<size_t>(a.key)].canonical,
                                                   m_keys[static_cast<size_t>(b.key)].canonical) < 0;
        };
        // Objects are mostly small: an insertion sort is stable without the buffer stable_sort takes.
        if (m_pending.end() - first <= 16) {
            for (auto next = first + 1; next < m_pending.end(); ++next)
                for (auto at = next; at > first && before(*at, *(at - 1)); --at)
                    std::iter_swap(at, at - 1);
        } else {
            std::stable_sort(first, m_pending.end(), before);
        }
    }

    const size_t end = m_pending.size();
    JSONObject result;
    result.m_entries.reserve(end - base);
    for (size_t i = base; i < end; ++i) {
        if (i + 1 < end && canonicalOf(i + 1) == canonicalOf(i))
            continue;
        const Pending field = m_pending[i];
        JSONValue value = convert(field.value);
        const Key& key = m_keys[static_cast<size_t>(field.key)];
        result.m_entries.push_back(JSONObject::Entry{key.text, key.entryCanonical, std::move(value)});
    }
    m_pending.resize(base);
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
