#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace quiventra {

class JSONValue;
using JSONArray = QList<JSONValue>;

// A JSON object that remembers the order of its keys. Keys compare under Unicode canonical
// equivalence: a precomposed and a decomposed spelling name the same member. The first spelling
// inserted is the one kept and written.
class JSONObject {
public:
    struct Entry; // { QString key; JSONValue value; }, defined in JSONValue.h

    JSONObject();
    // Inserts in list order; a repeated key keeps its first place and takes its last value.
    JSONObject(std::initializer_list<std::pair<QString, JSONValue>> pairs);
    explicit JSONObject(const QList<std::pair<QString, JSONValue>>& pairs);
    JSONObject(const JSONObject&);
    JSONObject(JSONObject&&) noexcept;
    JSONObject& operator=(const JSONObject&);
    JSONObject& operator=(JSONObject&&) noexcept;
    ~JSONObject();

    QStringList keys() const;
    bool isEmpty() const noexcept;
    qsizetype count() const noexcept;
    bool contains(const QString& key) const;

    // The member's value, or nullptr when absent. The pointer is valid until the object changes.
    const JSONValue* value(const QString& key) const;
    // The same for a key in ASCII, which is canonical as it stands: found without converting it.
    const JSONValue* value(QLatin1StringView asciiKey) const;
    std::optional<JSONValue> operator[](const QString& key) const;

    // Kind-checked reads: nothing when the key is absent or holds another kind.
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    std::optional<double> numberValue(const QString& key) const; // int or double
    std::optional<JSONArray> arrayValue(const QString& key) const;
    std::optional<JSONObject> objectValue(const QString& key) const;
    bool isNull(const QString& key) const; // present and null

    // A new key goes to the end; an existing key keeps its place and takes the new value.
    void set(const QString& key, JSONValue value);
    // Sets the value, or removes the key when there is none.
    void setOrRemove(const QString& key, std::optional<JSONValue> value);
    // Removes the key; the others keep their order. Removing an absent key changes nothing.
    void remove(const QString& key);
    // Returns the key's value (or nothing) and removes the key.
    std::optional<JSONValue> take(const QString& key);

    QList<std::pair<QString, JSONValue>> pairs() const;

    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;

    // Same keys with equal values; the order of keys is ignored.
    bool operator==(const JSONObject& other) const;

private:
    friend class JSONValueReader;

    qsizetype indexOf(const QString& canonicalKey) const;
    void rebuildIndex();
    void appendNew(QString key, QString canonicalKey, JSONValue value);

    std::vector<Entry> m_entries;
    // canonical key -> position in m_entries; kept only for larger objects, small ones are scanned.
    QHash<QString, qsizetype> m_index;
};

} // namespace quiventra

#include "QuiventraKit/model/json/JSONValue.h"
