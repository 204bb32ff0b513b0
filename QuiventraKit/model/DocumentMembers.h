#pragma once

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/ItemType.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>
#include <variant>

// A record of a plaintext document described once, as the table of its own keys and the members
// their values go into, for every use of it: the parsed reading (read), the reading straight from
// the text (ItemDocumentReader), the writer (write), equality (equal) and the item's wiping of the
// texts of its parts (VaultItemWipe). Each record keeps its table beside its members, so that a new
// member is one row of it:
//
//     struct PasswordHistoryEntry {
//         QString password;
//         QString changedAt;
//         JSONObject extras; // the keys left over, written back after the own keys
//         static DocumentMembers::Table<PasswordHistoryEntry> documentMembers();
//         ...
//     };
//
//     constexpr DocumentMembers::Member<PasswordHistoryEntry> members[] = {
//         {u"password", &PasswordHistoryEntry::password},
//         {u"changedAt", &PasswordHistoryEntry::changedAt},
//     };
//     DocumentMembers::Table<PasswordHistoryEntry> PasswordHistoryEntry::documentMembers() {
//         return members;
//     }
//     JSONObject PasswordHistoryEntry::json() const {
//         return DocumentMembers::write(*this, documentMembers());
//     }
namespace quiventra::DocumentMembers {

// One own key, in ASCII, and its member, whose type fixes the kind the value takes: a text, a text
// or null, true or false, an item's kind (a text), a list of texts, or one of `Parts`: a part
// (std::optional of a record with a table of its own, an object) or a list of parts.
template <class Record, class... Parts> struct Member {
    using Into = std::variant<QString Record::*, std::optional<QString> Record::*, bool Record::*,
                              ItemType Record::*, QStringList Record::*, Parts Record::*...>;
    std::u16string_view name;
    Into into;
};

// A record's own keys in the order they are written.
template <class Record, class... Parts> using Table = std::span<const Member<Record, Parts...>>;

// The name as a key, on the name's own characters, as a literal is.
inline QString keyOf(std::u16string_view name) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(name.data()), qsizetype(name.size()));
}

// A parsed value into a member of its kind; a value of another kind leaves the member as it is
// (for a text or null: none), and a list keeps only its elements of their kind.
void take(JSONValue& value, QString& into);
void take(JSONValue& value, std::optional<QString>& into);
void take(JSONValue& value, bool& into);
void take(JSONValue& value, ItemType& into);
void take(JSONValue& value, QStringList& into);
template <class Part> void take(JSONValue& value, std::optional<Part>& into) {
    if (JSONObject* object = value.asObject())
        into = Part::fromJSON(std::move(*object));
}
template <class Part> void take(JSONValue& value, QList<Part>& into) {
    if (JSONArray* elements = value.asArray())
        for (JSONValue& element : *elements)
            if (JSONObject* object = element.asObject())
                into.append(Part::fromJSON(std::move(*object)));
}

// A member under its key: a text or null as null when there is none, a part only when there is one.
void put(JSONObject& json, const QString& key, const QString& value);
void put(JSONObject& json, const QString& key, const std::optional<QString>& value);
void put(JSONObject& json, const QString& key, bool value);
void put(JSONObject& json, const QString& key, const ItemType& value);
void put(JSONObject& json, const QString& key, const QStringList& value);
template <class Part> void put(JSONObject& json, const QString& key, const std::optional<Part>& part) {
    if (part)
        json.set(key, part->json());
}
template <class Part> void put(JSONObject& json, const QString& key, const QList<Part>& parts) {
    JSONArray values;
    values.reserve(parts.size());
    for (const Part& part : parts)
        values.append(part.json());
    json.set(key, std::move(values));
}

// Texts compare under canonical equivalence, everything else by its own equality.
inline bool same(const QString& a, const QString& b) {
    return DocumentFields::sameText(a, b);
}
inline bool same(const std::optional<QString>& a, const std::optional<QString>& b) {
    return DocumentFields::sameText(a, b);
}
inline bool same(const QStringList& a, const QStringList& b) {
    return DocumentFields::sameText(a, b);
}
template <class Value> bool same(const Value& a, const Value& b) {
    return a == b;
}

// The record of a parsed object: every own key is taken out of the object whatever its kind, and
// the keys left over stay in `extras`.
template <class Record, class... Parts> Record read(JSONObject json, Table<Record, Parts...> members) {
    Record record;
    for (const Member<Record, Parts...>& member : members)
        if (std::optional<JSONValue> value = json.take(keyOf(member.name)))
            std::visit([&](auto into) { take(*value, record.*into); }, member.into);
    record.extras = std::move(json);
    return record;
}

// The record's object: its own keys in table order, then the kept keys of `extras`.
template <class Record, class... Parts>
JSONObject write(const Record& record, Table<Record, Parts...> members) {
    JSONObject json;
    for (const Member<Record, Parts...>& member : members)
        std::visit([&](auto into) { put(json, keyOf(member.name), record.*into); }, member.into);
    DocumentFields::appendExtras(json, record.extras);
    return json;
}

// Every member the same, and the same extras whatever their order.
template <class Record, class... Parts>
bool equal(const Record& a, const Record& b, Table<Record, Parts...> members) {
    for (const Member<Record, Parts...>& member : members)
        if (!std::visit([&](auto into) { return same(a.*into, b.*into); }, member.into))
            return false;
    return a.extras == b.extras;
}

} // namespace quiventra::DocumentMembers
