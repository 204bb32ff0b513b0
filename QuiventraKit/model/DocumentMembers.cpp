#include "QuiventraKit/model/DocumentMembers.h"

namespace quiventra::DocumentMembers {

namespace {

template <class Part, class Read> void takeEach(JSONValue& value, QList<Part>& into, const Read& read) {
    if (JSONArray* elements = value.asArray())
        for (JSONValue& element : *elements)
            if (JSONObject* object = element.asObject())
                into.append(read(std::move(*object)));
}

} // namespace

// The documents hold decrypted text: each string taken leaves no copy of its UTF-8 behind.
void take(JSONValue& value, QString& into) {
    if (std::optional<QString> text = value.takeString())
        into = std::move(*text);
}

void take(JSONValue& value, std::optional<QString>& into) {
    into = value.takeString();
}

void take(JSONValue& value, bool& into) {
    into = value.boolValue().value_or(false);
}

void take(JSONValue& value, ItemType& into) {
    if (std::optional<QString> text = value.takeString())
        into = ItemType(*text);
}

void take(JSONValue& value, std::optional<LoginData>& into) {
    if (JSONObject* object = value.asObject())
        into = LoginData::fromJSON(std::move(*object));
}

void take(JSONValue& value, std::optional<CardData>& into) {
    if (JSONObject* object = value.asObject())
        into = CardData::fromJSON(std::move(*object));
}

void take(JSONValue& value, std::optional<IdentityData>& into) {
    if (JSONObject* object = value.asObject())
        into = IdentityData::fromJSON(std::move(*object));
}

void take(JSONValue& value, QStringList& into) {
    if (JSONArray* elements = value.asArray())
        for (JSONValue& element : *elements)
            if (std::optional<QString> text = element.takeString())
                into.append(std::move(*text));
}

void take(JSONValue& value, QList<CustomField>& into) {
    takeEach(value, into, &CustomField::fromJSON);
}

void take(JSONValue& value, QList<PasswordHistoryEntry>& into) {
    takeEach(value, into, &PasswordHistoryEntry::fromJSON);
}

} // namespace quiventra::DocumentMembers
