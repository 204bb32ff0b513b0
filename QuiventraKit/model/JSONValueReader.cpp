// Reading JSON text into JSONValue: simdjson's on-demand parser indexes the text, and one pass in
// document order converts each value as it is met, applies our number rule and sorts every object's
// keys. Strings are taken from the text itself (unescaped into buffers of their own where they hold
// escapes), never through the parser's string buffer, so a parser kept for the next document keeps
// no text of the last.
#include "QuiventraKit/model/ByteSlices.h"
#include "QuiventraKit/model/JSONCodingError.h"
#include "QuiventraKit/model/JSONValue.h"
#include "QuiventraKit/model/KeptNames.h"
#include "QuiventraKit/model/SimdjsonPadding.h"
#include "QuiventraKit/model/TextEquivalence.h"
#include "QuiventraKit/model/Wipe.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace quiventra {

namespace ondemand = simdjson::ondemand;

// One conversion pass over a document. Object keys repeat from row to row, so each distinct key is
// converted and normalised once and then shared, and the order the keys of one object are written
// in is worked out once for all objects with the same keys in the same order. The fields of the
// objects being converted wait on one stack instead of a list per object.
class JSONValueReader {
public:
    // With `shared`, strings without escapes share its buffer, in which the text lies.
    JSONValueReader(const ondemand::parser& parser, QByteArrayView text, const ByteSlices* shared)
        : m_parser(parser), m_end(text.data() + text.size()), m_shared(shared) {}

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
    QByteArray unescaped(ondemand::raw_json_string raw, std::string_view quoted) const;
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

namespace {

constexpr double two63 = 9223372036854775808.0;
// Containers with members nest at most this deep, as simdjson's own limit for documents.
constexpr int maxDepth = static_cast<int>(simdjson::DEFAULT_MAX_DEPTH);

[[noreturn]] void invalid() {
    throw JSONCodingError(JSONCodingError::Code::invalidJSON);
}

void check(simdjson::error_code error) {
    if (error)
        invalid();
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The quote that closes a string whose text begins at `begin`: the first not escaped.
const char* closingQuote(const char* begin, const char* end) {
    for (const char* at = begin; at < end; ++at) {
        if (*at == '\\')
            ++at;
        else if (*at == '"')
            return at;
    }
    return nullptr;
}

JSONValue number(double value) {
    if (value == std::trunc(value) && value >= -two63 && value < two63)
        return JSONValue(static_cast<qint64>(value));
    return JSONValue(value);
}

JSONValue readText(QByteArrayView bytes, const QByteArray* owner);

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

// The text's value. With `owner`, whose bytes the text is, strings share its buffer. A text whose
// padding is not readable is copied first: into a QByteArray when its strings are to share the
// buffer they lie in, else into a buffer zeroed as it goes, as the text may be a decrypted document.
JSONValue readText(QByteArrayView bytes, const QByteArray* owner) {
    // Every document of a thread is read by the thread's one parser, whose buffers grow to the
    // largest document yet and are kept: fresh memory costs a page fault on each page touched, and
    // only the index is touched (four bytes for each token of the text), never the string buffer.
    thread_local ondemand::parser parser;
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        invalid();
    QByteArray ownedCopy;
    std::string copy;
    const bool roomAfter =
        owner && owner->capacity() - owner->size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    if (!roomAfter && !paddingReadable(bytes)) {
        if (owner) {
            ownedCopy.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
            ownedCopy.append(bytes);
            owner = &ownedCopy;
            bytes = ownedCopy;
        } else {
            copy = paddedCopy(bytes);
        }
    }
    const Wipe::OnExit<std::string> padded(std::move(copy));
    const QByteArrayView text = padded->empty() ? bytes : QByteArrayView(padded->data(), bytes.size());
    const std::optional<ByteSlices> slices = owner ? std::optional<ByteSlices>(*owner) : std::nullopt;
    ondemand::document document;
    check(parser
              .iterate(text.data(), static_cast<size_t>(text.size()),
                       static_cast<size_t>(text.size()) + simdjson::SIMDJSON_PADDING)
              .get(document));
    JSONValueReader reader(parser, text, slices ? &*slices : nullptr);
    std::optional<JSONValue> result = reader.readContainer(document);
    if (!result)
        return readScalarText(bytes);
    // Only white space may follow the value: the walk has read every token.
    const char* next = nullptr;
    if (document.current_location().get(next) != simdjson::OUT_OF_BOUNDS)
        invalid();
    return std::move(*result);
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

// Integers in the int64 range, nearly every number of our documents, are read as they are met;
// every other number by simdjson's document parser, whose reading of numbers is the complete one.
JSONValue JSONValueReader::readNumber(ondemand::value& node) {
    ondemand::number_type type;
    int64_t integer = 0;
    if (!node.get_number_type().get(type) && type == ondemand::number_type::signed_integer &&
        !node.get_int64().get(integer))
        return JSONValue(integer);
    std::string_view token = node.raw_json_token();
    while (!token.empty() && isWhiteSpace(token.back()))
        token.remove_suffix(1);
    return numberOf(token);
}

QByteArray JSONValueReader::readString(ondemand::value& node) {
    // The token runs from the opening quote to the next token; the closing quote ends what is not
    // white space.
    std::string_view quoted = node.raw_json_token();
    while (!quoted.empty() && isWhiteSpace(quoted.back()))
        quoted.remove_suffix(1);
    ondemand::raw_json_string raw;
    check(node.get_raw_json_string().get(raw));
    if (quoted.size() < 2 || quoted.back() != '"')
        invalid();
    const char* const begin = quoted.data() + 1;
    const auto size = static_cast<qsizetype>(quoted.size() - 2);
    if (std::memchr(begin, '\\', static_cast<size_t>(size)))
        return unescaped(raw, quoted);
    return m_shared ? m_shared->slice(begin, size) : QByteArray(begin, size);
}

// The string unescaped into a buffer of its own, with the room the unescaper may write past its end;
// `quoted` is its text with its quotes.
QByteArray JSONValueReader::unescaped(ondemand::raw_json_string raw, std::string_view quoted) const {
    QByteArray text(static_cast<qsizetype>(quoted.size() + simdjson::SIMDJSON_PADDING), Qt::Uninitialized);
    auto* end = reinterpret_cast<uint8_t*>(text.data());
    std::string_view result;
    if (m_parser.unescape(raw, end).get(result)) {
        Wipe::release(text);
        invalid();
    }
    text.truncate(static_cast<qsizetype>(result.size()));
    return text;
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

qsizetype JSONValueReader::addKey(std::string_view utf8, std::string_view inText) {
    // A reply's names are the server's few, and are kept; a decrypted document's stay its own.
    QString text = m_shared ? KeptNames::text(utf8) : QString();
    if (text.isNull())
        text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString canonical = TextEquivalence::canonical(text);
    QString entryCanonical = canonical == text ? QString() : canonical;
    m_keys.push_back(Key{std::move(text), std::move(canonical), std::move(entryCanonical), inText});
    return static_cast<qsizetype>(m_keys.size()) - 1;
}

// The key of the object's `field`th field. Objects mostly repeat the keys of the one before, so the
// key at the same place in the last object is tried first: the same bytes followed by a quote.
qsizetype JSONValueReader::keyFor(ondemand::raw_json_string raw, size_t field) {
    const char* const begin = reinterpret_cast<const char*>(raw.raw());
    if (field < m_lastShape.keys.size()) {
        const qsizetype likely = m_lastShape.keys[field];
        const std::string_view bytes = m_keys[static_cast<size_t>(likely)].inText;
        if (bytes.data() && static_cast<size_t>(m_end - begin) > bytes.size() && begin[bytes.size()] == '"' &&
            std::memcmp(begin, bytes.data(), bytes.size()) == 0)
            return likely;
    }
    // A key without escapes runs from after its opening quote to the next quote.
    const auto* quote = static_cast<const char*>(std::memchr(begin, '"', static_cast<size_t>(m_end - begin)));
    if (!quote)
        invalid();
    const std::string_view utf8(begin, static_cast<size_t>(quote - begin));
    if (utf8.find('\\') != std::string_view::npos) {
        // Keys with escapes are not cached: the cache keeps views of the text.
        const char* const close = closingQuote(begin, m_end);
        if (!close)
            invalid();
        QByteArray text = unescaped(raw, std::string_view(begin - 1, static_cast<size_t>(close - begin) + 2));
        const qsizetype key =
            addKey(std::string_view(text.constData(), static_cast<size_t>(text.size())), std::string_view());
        Wipe::release(text);
        return key;
    }
    size_t hash = utf8.size();
    if (!utf8.empty())
        hash = hash * 31 + static_cast<unsigned char>(utf8.front()) * 7 +
               static_cast<unsigned char>(utf8.back());
    CacheSlot& slot = m_cache[hash % m_cache.size()];
    if (slot.key >= 0 && slot.utf8 == utf8)
        return slot.key;
    slot = CacheSlot{utf8, addKey(utf8, utf8)};
    return slot.key;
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

JSONObject JSONValueReader::readObject(ondemand::object object, int depth) {
    // This object's fields are m_pending[base...] and its order m_order[orderBase...]; reading a
    // value pushes the fields of the objects inside it above them, so both are read by position,
    // never by reference.
    const size_t base = m_pending.size();
    for (auto member : object) {
        if (m_pending.size() == base && depth + 1 >= maxDepth)
            invalid();
        ondemand::field field;
        check(std::move(member).get(field));
        const qsizetype key = keyFor(field.key(), m_pending.size() - base);
        JSONValue value = readValue(field.value(), depth + 1);
        m_pending.push_back(Pending{key, std::move(value)});
    }
    const size_t end = m_pending.size();
    if (!isLastShape(base, end))
        learnShape(base, end);
    const size_t orderBase = m_order.size();
    m_order.insert(m_order.end(), m_lastShape.kept.begin(), m_lastShape.kept.end());
    const size_t orderEnd = m_order.size();

    JSONObject result;
    result.m_entries.reserve(orderEnd - orderBase);
    for (size_t i = orderBase; i < orderEnd; ++i) {
        Pending& field = m_pending[base + m_order[i]];
        const Key& key = m_keys[static_cast<size_t>(field.key)];
        result.m_entries.emplace_back(key.text, key.entryCanonical, std::move(field.value));
    }
    m_pending.resize(base);
    m_order.resize(orderBase);
    result.rebuildIndex();
    return result;
}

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
