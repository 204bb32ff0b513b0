/*
 * Reads typed values out of parsed JSON in two layers. The functions that take a value check its
 * kind and, except for number, throw WireDecodingError when it is wrong; those that take an object
 * and a key look the value up through find first. For a missing member the required readers throw,
 * the optional ones give nothing and the Or ones give their fallback. A member present with the
 * wrong kind still throws, except in tolerantNumber.
 */
#include "QuiventraKit/api/WireReader.h"

#include "QuiventraKit/model/json/JSONValue.h"

namespace quiventra::Wire {

// The result is a reference, so value must outlive it.
const JSONObject& object(const JSONValue& value) {
    if (const JSONObject* o = value.asObject())
        return *o;
    throw WireDecodingError("expected an object");
}

const JSONValue* find(const JSONObject& object, WireKey key) {
    const JSONValue* value = key.in(object);
    // Folding null into absent here makes the readers by key treat the two alike.
    return value && !value->isNull() ? value : nullptr;
}

QString text(const JSONValue& value) {
    // utf8 does the kind check and throws for anything but a string.
    return QString::fromUtf8(utf8(value));
}

QByteArray utf8(const JSONValue& value) {
    if (const QByteArray* s = value.asUtf8())
        return *s;
    throw WireDecodingError("expected a string");
}

qint64 integer(const JSONValue& value) {
    if (const std::optional<qint64> n = value.intValue())
        return *n;
    throw WireDecodingError("expected an integer");
}

bool flag(const JSONValue& value) {
    if (const std::optional<bool> b = value.boolValue())
        return *b;
    throw WireDecodingError("expected true or false");
}

std::vector<const JSONValue*> elements(const JSONValue& value) {
    const JSONArray* array = value.asArray();
    if (!array)
        throw WireDecodingError("expected a list");
    std::vector<const JSONValue*> result;
    result.reserve(size_t(array->size()));
    // The results point at the array's own elements, so they hold only while value lives
    // unchanged.
    for (const JSONValue& element : *array)
        result.push_back(&element);
    return result;
}

std::optional<double> number(const JSONValue& value) {
    return value.numberValue();
}

QString requiredText(const JSONObject& object, WireKey key) {
    // An absent accountId throws "missing accountId" from requiredRecord; one of the wrong kind
    // throws "expected a string" from utf8.
    return requiredRecord<QString>(object, key, &text);
}

std::optional<QString> optionalText(const JSONObject& object, WireKey key) {
    const JSONValue* value = find(object, key);
    return value ? std::optional(text(*value)) : std::nullopt;
}

std::optional<QByteArray> optionalUtf8(const JSONObject& object, WireKey key) {
    const JSONValue* value = find(object, key);
    return value ? std::optional(utf8(*value)) : std::nullopt;
}

QString textOr(const JSONObject& object, WireKey key, const QString& fallback) {
    // The fallback stands in for a missing member only; a number under key still throws.
    return optionalText(object, key).value_or(fallback);
}

qint64 requiredInteger(const JSONObject& object, WireKey key) {
    return requiredRecord<qint64>(object, key, &integer);
}

std::optional<qint64> optionalInteger(const JSONObject& object, WireKey key) {
    const JSONValue* value = find(object, key);
    return value ? std::optional(integer(*value)) : std::nullopt;
}

bool requiredFlag(const JSONObject& object, WireKey key) {
    return requiredRecord<bool>(object, key, &flag);
}

bool flagOr(const JSONObject& object, WireKey key, bool fallback) {
    const JSONValue* value = find(object, key);
    // A member holding false gives false even when the fallback is true.
    return value ? flag(*value) : fallback;
}

std::optional<double> tolerantNumber(const JSONObject& object, WireKey key) {
    const JSONValue* value = find(object, key);
    return value ? value->numberValue() : std::nullopt;
}

} // namespace quiventra::Wire
