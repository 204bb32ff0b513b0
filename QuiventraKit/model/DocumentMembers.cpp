/*
 * Moves single values between parsed JSON and record members. DocumentMembers::read visits each
 * table row and picks the take overload by the member's type; write picks put the same way. Text
 * is moved out of the parsed value, while put leaves the record untouched.
 */
#include "QuiventraKit/model/DocumentMembers.h"

namespace quiventra::DocumentMembers {

// The documents hold decrypted text: each string taken leaves no copy of its UTF-8 behind.
void take(JSONValue& value, QString& into) {
    if (std::optional<QString> text = value.takeString())
        into = std::move(*text);
}

void take(JSONValue& value, std::optional<QString>& into) {
    into = value.takeString();
}

void take(JSONValue& value, bool& into) {
    // A value that holds no bool still assigns here: the member becomes false whatever it held
    // before.
    into = value.boolValue().value_or(false);
}

void take(JSONValue& value, ItemType& into) {
    if (std::optional<QString> text = value.takeString())
        into = ItemType(*text);
}

void take(JSONValue& value, QStringList& into) {
    // Appends without clearing first, so what the list already holds stays in front; ["a", 1, "b"]
    // adds a and b.
    if (JSONArray* elements = value.asArray())
        for (JSONValue& element : *elements)
            if (std::optional<QString> text = element.takeString())
                into.append(std::move(*text));
}

void put(JSONObject& json, const QString& key, const QString& value) {
    json.set(key, value);
}

void put(JSONObject& json, const QString& key, const std::optional<QString>& value) {
    json.set(key, DocumentFields::optionalString(value));
}

void put(JSONObject& json, const QString& key, bool value) {
    json.set(key, value);
}

void put(JSONObject& json, const QString& key, const ItemType& value) {
    json.set(key, value.rawValue());
}

void put(JSONObject& json, const QString& key, const QStringList& value) {
    JSONArray values;
    values.reserve(value.size());
    for (const QString& text : value)
        values.append(text);
    json.set(key, std::move(values));
}

} // namespace quiventra::DocumentMembers
