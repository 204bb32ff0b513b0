/*
 * Small helpers for reading, writing and comparing the fields of JSON documents.
 */
#include "QuiventraKit/model/DocumentFields.h"

#include "QuiventraKit/model/TextEquivalence.h"

namespace quiventra::DocumentFields {

// The documents hold decrypted text: each string taken leaves no copy of its UTF-8 behind.
QString takeString(JSONObject& object, const QString& key, const QString& fallback) {
    // The key is removed even if its value is not a string, so such a value gives the fallback and
    // does not stay in the object.
    std::optional<JSONValue> value = object.take(key);
    if (value && value->isString())
        return *value->takeString();
    return fallback;
}

JSONValue optionalString(const std::optional<QString>& text) {
    return text ? JSONValue(*text) : JSONValue();
}

// Keys already set win: extras with "name" and "note" add only "note" to an object that has a
// "name".
void appendExtras(JSONObject& object, const JSONObject& extras) {
    for (const JSONObject::Entry& entry : extras)
        if (!object.contains(entry.key))
            object.set(entry.key, entry.value);
}

bool sameText(const QString& a, const QString& b) {
    return TextEquivalence::equivalent(a, b);
}

// A missing text and an empty one count as different.
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || TextEquivalence::equivalent(*a, *b);
}

// Order matters: "a", "b" does not equal "b", "a".
bool sameText(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!TextEquivalence::equivalent(a[i], b[i]))
            return false;
    return true;
}

} // namespace quiventra::DocumentFields
