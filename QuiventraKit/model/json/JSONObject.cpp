/*
 * Keeps a JSON object's members in insertion order and finds them by canonical key. Lookups by
 * QString convert the key with TextEquivalence::canonical and hand it to indexOf(), which asks
 * m_index or scans m_entries. Code that adds or removes members must leave m_index either empty or
 * holding every entry's current position, because an empty index is the signal to scan. The typed
 * reads go through value() and leave the check of the kind to JSONValue.
 */
#include "QuiventraKit/model/json/JSONObject.h"

#include "QuiventraKit/model/TextEquivalence.h"

namespace quiventra {

namespace {
// Objects up to this size are searched linearly; larger ones keep a hash index.
constexpr qsizetype indexThreshold = 16;

// Whether the text is the ASCII key, compared in place: lookups by name compare many keys each.
bool isAsciiKey(const QString& text, QLatin1StringView key) {
    if (text.size() != key.size())
        return false;
    const QChar* const units = text.constData();
    for (qsizetype i = 0; i < key.size(); ++i)
        if (units[i].unicode() != key[i].unicode())
            return false;
    return true;
}
} // namespace

// Defaulted here because Entry is incomplete inside the class, and copying or destroying the
// vector of entries needs the whole type.
JSONObject::JSONObject() = default;
JSONObject::JSONObject(const JSONObject&) = default;
JSONObject::JSONObject(JSONObject&&) noexcept = default;
JSONObject& JSONObject::operator=(const JSONObject&) = default;
JSONObject& JSONObject::operator=(JSONObject&&) noexcept = default;
JSONObject::~JSONObject() = default;

// Going through set() keeps the keys unique: the pairs a=1, b=2, a=3 give a=3, b=2, with a still
// first.
JSONObject::JSONObject(std::initializer_list<std::pair<QString, JSONValue>> pairs) {
    for (const auto& [key, value] : pairs)
        set(key, value);
}

JSONObject::JSONObject(const QList<std::pair<QString, JSONValue>>& pairs) {
    for (const auto& [key, value] : pairs)
        set(key, value);
}

QStringList JSONObject::keys() const {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& entry : m_entries)
        keys.append(entry.key);
    return keys;
}

bool JSONObject::isEmpty() const noexcept {
    return m_entries.empty();
}
qsizetype JSONObject::count() const noexcept {
    return static_cast<qsizetype>(m_entries.size());
}
// A member whose value is null counts as present, since value() then returns a pointer to that
// null value.
bool JSONObject::contains(const QString& key) const {
    return value(key) != nullptr;
}

// The key must already be canonical; another spelling of it would be missed. Gives the position in
// m_entries, or -1.
qsizetype JSONObject::indexOf(const QString& canonicalKey) const {
    if (!m_index.isEmpty())
        return m_index.value(canonicalKey, -1);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].canonical() == canonicalKey)
            return static_cast<qsizetype>(i);
    return -1;
}

void JSONObject::rebuildIndex() {
    // Clearing first lets an object that has shrunk to the threshold go back to being scanned:
    // taking one of 17 members leaves 16, so the index stays empty until appendNew() reaches 17
    // again.
    m_index.clear();
    if (count() <= indexThreshold)
        return;
    m_index.reserve(count());
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].canonical(), static_cast<qsizetype>(i));
}

// The caller must know that the key is absent, since nothing here looks for a duplicate.
void JSONObject::appendNew(QString key, QString canonicalKey, JSONValue value) {
    // A null canonicalKey makes Entry::canonical() fall back to the key itself, so no second equal
    // string is kept.
    if (canonicalKey == key)
        canonicalKey = QString();
    m_entries.emplace_back(std::move(key), std::move(canonicalKey), std::move(value));
    // An existing index needs just the new last position; without one, the seventeenth member
    // triggers a build over all entries.
    if (!m_index.isEmpty())
        m_index.insert(m_entries.back().canonical(), count() - 1);
    else if (count() > indexThreshold)
        rebuildIndex();
}

const JSONValue* JSONObject::value(const QString& key) const {
    const qsizetype i = indexOf(TextEquivalence::canonical(key));
    return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].value;
}

const JSONValue* JSONObject::value(QLatin1StringView asciiKey) const {
    if (!m_index.isEmpty())
        return value(QString(asciiKey));
    for (const Entry& entry : m_entries)
        if (isAsciiKey(entry.canonical(), asciiKey))
            return &entry.value;
    return nullptr;
}

std::optional<JSONValue> JSONObject::operator[](const QString& key) const {
    if (const JSONValue* found = value(key))
        return *found;
    return std::nullopt;
}

std::optional<QString> JSONObject::stringValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->stringValue() : std::nullopt;
}

std::optional<bool> JSONObject::boolValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->boolValue() : std::nullopt;
}

std::optional<qint64> JSONObject::intValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->intValue() : std::nullopt;
}

std::optional<double> JSONObject::numberValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->numberValue() : std::nullopt;
}

std::optional<JSONArray> JSONObject::arrayValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->arrayValue() : std::nullopt;
}

std::optional<JSONObject> JSONObject::objectValue(const QString& key) const {
    const JSONValue* found = value(key);
    return found ? found->objectValue() : std::nullopt;
}

bool JSONObject::isNull(const QString& key) const {
    const JSONValue* found = value(key);
    return found && found->isNull();
}

void JSONObject::set(const QString& key, JSONValue value) {
    QString canonicalKey = TextEquivalence::canonical(key);
    const qsizetype i = indexOf(canonicalKey);
    // Only the value is replaced, so the stored spelling, the position and the index stay as they
    // are.
    if (i >= 0)
        m_entries[static_cast<size_t>(i)].value = std::move(value);
    else
        appendNew(key, std::move(canonicalKey), std::move(value));
}

void JSONObject::setOrRemove(const QString& key, std::optional<JSONValue> value) {
    if (value)
        set(key, std::move(*value));
    else
        remove(key);
}

void JSONObject::remove(const QString& key) {
    take(key);
}

std::optional<JSONValue> JSONObject::take(const QString& key) {
    const qsizetype i = indexOf(TextEquivalence::canonical(key));
    if (i < 0)
        return std::nullopt;
    // Moved out before the erase, which shifts the later entries down over this one.
    JSONValue taken = std::move(m_entries[static_cast<size_t>(i)].value);
    m_entries.erase(m_entries.begin() + i);
    if (m_entries.empty()) {
        // A document read field by field ends empty and is often kept (as the keys no one knew):
        // it keeps no storage then.
        m_entries = std::vector<Entry>();
        m_index = QHash<QString, qsizetype>();
    } else if (!m_index.isEmpty()) {
        // Entries after the erased one now sit one place lower than the index says, so it is built
        // again. Each removal from a large object therefore costs a pass over its entries.
        rebuildIndex();
    }
    return taken;
}

QList<std::pair<QString, JSONValue>> JSONObject::pairs() const {
    QList<std::pair<QString, JSONValue>> pairs;
    pairs.reserve(count());
    for (const Entry& entry : m_entries)
        pairs.append({entry.key, entry.value});
    return pairs;
}

JSONObject::const_iterator JSONObject::begin() const noexcept {
    return m_entries.begin();
}
JSONObject::const_iterator JSONObject::end() const noexcept {
    return m_entries.end();
}

bool JSONObject::operator==(const JSONObject& other) const {
    if (count() != other.count())
        return false;
    // With equal counts and unique canonical keys on both sides, finding each entry of this object
    // in the other proves the key sets equal, so no pass the other way is needed.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // Same order is the common case; look up only when it differs.
        const Entry* match = nullptr;
        if (other.m_entries[i].canonical() == entry.canonical()) {
            match = &other.m_entries[i];
        } else {
            // Comparing {a, b} with {b, a} gets here at position 0, and the lookup finds a at
            // position 1.
            const qsizetype j = other.indexOf(entry.canonical());
            if (j < 0)
                return false;
            match = &other.m_entries[static_cast<size_t>(j)];
        }
        if (!(match->value == entry.value))
            return false;
    }
    return true;
}

} // namespace quiventra
