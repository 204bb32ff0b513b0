// Reading JSON text into JSONValue: simdjson's DOM parser, then one conversion pass that applies
// our number rule and sorts every object's keys.
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"
#include "QuiventraKit/model/TextEquivalence.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace quiventra {

class JSONValueReader {
public:
    static JSONValue convert(simdjson::dom::element element);
    static JSONObject convertObject(simdjson::dom::object object);
};

namespace {

constexpr double two63 = 9223372036854775808.0;
// Documents up to this size use a parser of the thread's own; larger ones the process-wide one, so
// that no thread keeps a huge buffer alive.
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

// The parser for documents above sharedParserLimit: one for the whole process, kept warm (its
// buffers grow to the largest document read, a sync page of at most 34 MiB), so a large page costs
// no fresh allocation and page faults. A second large document parsed at the same time gets a
// parser of its own.
struct LargeDocumentParser {
    std::mutex lock;
    simdjson::dom::parser parser;
};

LargeDocumentParser& largeDocumentParser() {
    static LargeDocumentParser instance;
    return instance;
}

template <class Use> auto withParsed(QByteArrayView bytes, Use use) {
    thread_local simdjson::dom::parser sharedParser;
    std::unique_ptr<simdjson::dom::parser> ownParser;
    std::unique_lock<std::mutex> largeLock;
    simdjson::dom::parser* parser = &sharedParser;
    if (static_cast<size_t>(bytes.size()) > sharedParserLimit) {
        LargeDocumentParser& large = largeDocumentParser();
        largeLock = std::unique_lock(large.lock, std::try_to_lock);
        if (largeLock.owns_lock()) {
            parser = &large.parser;
        } else {
            ownParser = std::make_unique<simdjson::dom::parser>();
            parser = ownParser.get();
        }
    }
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    simdjson::dom::element root;
    auto error = parser->parse(bytes.data(), static_cast<size_t>(bytes.size())).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        const std::string marked = markLongIntegers(bytes);
        error = parser->parse(marked).get(root);
    }
    if (error)
        throw JSONCodingError(JSONCodingError::Code::invalidJSON);
    return use(root);
}

} // namespace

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
    struct Pending {
        QString key;
        QString canonicalKey;
        simdjson::dom::element value;
    };
    std::vector<Pending> pending;
    pending.reserve(object.size());
    bool sorted = true;
    for (const simdjson::dom::key_value_pair field : object) {
        QString key = fromUtf8(field.key);
        QString canonicalKey = TextEquivalence::canonical(key);
        if (sorted && !pending.empty() &&
            TextEquivalence::compareScalars(pending.back().canonicalKey, canonicalKey) >= 0)
            sorted = false;
        pending.push_back(Pending{std::move(key), std::move(canonicalKey), field.value});
    }
    if (!sorted)
        std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
            return TextEquivalence::compareScalars(a.canonicalKey, b.canonicalKey) < 0;
        });

    JSONObject result;
    result.m_entries.reserve(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        if (i + 1 < pending.size() && pending[i + 1].canonicalKey == pending[i].canonicalKey)
            continue;
        result.m_entries.push_back(JSONObject::Entry{
            std::move(pending[i].key), std::move(pending[i].canonicalKey), convert(pending[i].value)});
    }
    result.rebuildIndex();
    return result;
}

JSONValue JSONValue::parse(QByteArrayView bytes) {
    return withParsed(bytes, [](simdjson::dom::element root) { return JSONValueReader::convert(root); });
}

JSONObject JSONValue::parseObject(QByteArrayView bytes) {
    return withParsed(bytes, [](simdjson::dom::element root) {
        if (root.type() != simdjson::dom::element_type::OBJECT)
            throw JSONCodingError(JSONCodingError::Code::notAnObject);
        return JSONValueReader::convertObject(root.get_object().value_unsafe());
    });
}

} // namespace quiventra
