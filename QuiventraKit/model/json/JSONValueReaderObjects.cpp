// Reading JSON objects from simdjson's on-demand walk: their keys, read once per document each,
// and the order they are written in, sorted by the keys' canonical forms.
#include "QuiventraKit/model/json/JSONValueReader.h"

#include "QuiventraKit/model/TextEquivalence.h"
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/model/json/KeptNames.h"

#include <algorithm>
#include <cstring>

namespace quiventra {

using namespace JSONReading;

namespace {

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

} // namespace

// Room for the keys and fields of a typical document from the start: most documents are small (a
// decrypted item), and growing the lists step by step took much of reading one.
JSONValueReader::JSONValueReader(const ondemand::parser& parser, QByteArrayView text,
                                 const ByteSlices* shared)
    : m_parser(parser), m_end(text.data() + text.size()), m_shared(shared) {
    m_keys.reserve(32);
    m_pending.reserve(32);
    m_order.reserve(32);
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
        QByteArray text = unescaped(
            m_parser, StringToken{std::string_view(begin, static_cast<size_t>(close - begin)), raw});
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

} // namespace quiventra
