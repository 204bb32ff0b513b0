#pragma once

// Field readers shared by the wire records. Each throws WireDecodingError when the value does not have
// the kind the record asks for; "missing" covers both an absent key and JSON null.

#include "QuiventraKit/api/WireKey.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace quiventra {

// A reply or cached record that does not have the expected shape.
class WireDecodingError : public std::runtime_error {
public:
    explicit WireDecodingError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

namespace Wire {

const JSONObject& object(const JSONValue& value);
// The value under key, or nullptr when the key is absent or holds null.
const JSONValue* find(const JSONObject& object, WireKey key);

QString text(const JSONValue& value);
// A string as it was read, in UTF-8 (shared with the value, not copied).
QByteArray utf8(const JSONValue& value);
qint64 integer(const JSONValue& value);
bool flag(const JSONValue& value);
std::vector<const JSONValue*> elements(const JSONValue& value);
// Any JSON number as a double; nothing for every other kind.
std::optional<double> number(const JSONValue& value);

QString requiredText(const JSONObject& object, WireKey key);
std::optional<QString> optionalText(const JSONObject& object, WireKey key);
std::optional<QByteArray> optionalUtf8(const JSONObject& object, WireKey key);
QString textOr(const JSONObject& object, WireKey key, const QString& fallback);
qint64 requiredInteger(const JSONObject& object, WireKey key);
std::optional<qint64> optionalInteger(const JSONObject& object, WireKey key);
bool requiredFlag(const JSONObject& object, WireKey key);
bool flagOr(const JSONObject& object, WireKey key, bool fallback);
// Never fails: nothing when the key is missing or holds anything but a number.
std::optional<double> tolerantNumber(const JSONObject& object, WireKey key);

template <typename T, typename Read> QList<T> readList(const JSONValue& value, Read read) {
    QList<T> list;
    const std::vector<const JSONValue*> values = elements(value);
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const JSONValue* element : values)
        list.append(read(*element));
    return list;
}

template <typename T, typename Read> QList<T> requiredList(const JSONObject& object, WireKey key, Read read) {
    const JSONValue* value = find(object, key);
    if (!value)
        throw WireDecodingError("missing " + key.text());
    return readList<T>(*value, read);
}

template <typename T, typename Read> QList<T> listOr(const JSONObject& object, WireKey key, Read read) {
    const JSONValue* value = find(object, key);
    return value ? readList<T>(*value, read) : QList<T>();
}

template <typename T, typename Read> T requiredRecord(const JSONObject& object, WireKey key, Read read) {
    const JSONValue* value = find(object, key);
    if (!value)
        throw WireDecodingError("missing " + key.text());
    return read(*value);
}

} // namespace Wire
} // namespace quiventra
