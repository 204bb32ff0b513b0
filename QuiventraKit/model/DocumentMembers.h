#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <array>
#include <string_view>
#include <variant>

// The own keys of an item document and of its parts, each named once with the member its value
// goes into, for both readers of the document: the parsed reading (read() below, which
// VaultItem::fromJSON and its parts' fromJSON are) and the reading straight from the text
// (ItemDocumentReader). Cards and identities are text fields only, read by TextFieldTable.
namespace quiventra::DocumentMembers {

// One own key, in ASCII, and its member, whose type fixes the kind the value takes: a text, a text
// or null, true or false, the item's kind (a text), a part (an object of its own keys), or a list
// of texts or of parts.
template <class Record> struct Member {
    using Into =
        std::variant<QString Record::*, std::optional<QString> Record::*, bool Record::*, ItemType Record::*,
                     std::optional<LoginData> Record::*, std::optional<CardData> Record::*,
                     std::optional<IdentityData> Record::*, QStringList Record::*,
                     QList<CustomField> Record::*, QList<PasswordHistoryEntry> Record::*>;
    std::u16string_view name;
    Into into;
};

inline constexpr std::array<Member<LoginData>, 4> login{{
    {u"username", &LoginData::username},
    {u"password", &LoginData::password},
    {u"uris", &LoginData::uris},
    {u"totp", &LoginData::totp},
}};

inline constexpr std::array<Member<CustomField>, 3> customField{{
    {u"name", &CustomField::name},
    {u"value", &CustomField::value},
    {u"type", &CustomField::type},
}};

inline constexpr std::array<Member<PasswordHistoryEntry>, 2> passwordHistoryEntry{{
    {u"password", &PasswordHistoryEntry::password},
    {u"changedAt", &PasswordHistoryEntry::changedAt},
}};

inline constexpr std::array<Member<VaultItem>, 12> item{{
    {u"type", &VaultItem::type},
    {u"name", &VaultItem::name},
    {u"notes", &VaultItem::notes},
    {u"favorite", &VaultItem::favorite},
    {u"folderId", &VaultItem::folderId},
    {u"login", &VaultItem::login},
    {u"card", &VaultItem::card},
    {u"identity", &VaultItem::identity},
    {u"fields", &VaultItem::fields},
    {u"passwordHistory", &VaultItem::passwordHistory},
    {u"createdAt", &VaultItem::createdAt},
    {u"updatedAt", &VaultItem::updatedAt},
}};

// A parsed value into a member of its kind; a value of another kind leaves the member as it is
// (folderId and totp: none), and a list keeps only its elements of their kind.
void take(JSONValue& value, QString& into);
void take(JSONValue& value, std::optional<QString>& into);
void take(JSONValue& value, bool& into);
void take(JSONValue& value, ItemType& into);
void take(JSONValue& value, std::optional<LoginData>& into);
void take(JSONValue& value, std::optional<CardData>& into);
void take(JSONValue& value, std::optional<IdentityData>& into);
void take(JSONValue& value, QStringList& into);
void take(JSONValue& value, QList<CustomField>& into);
void take(JSONValue& value, QList<PasswordHistoryEntry>& into);

// The record of a parsed object: every own key is taken out of the object whatever its kind, and
// the keys left over stay in `extras`, to be written back after the own keys.
template <class Record, size_t count>
Record read(JSONObject json, const std::array<Member<Record>, count>& members) {
    Record record;
    for (const Member<Record>& member : members) {
        const QString key = QString::fromRawData(reinterpret_cast<const QChar*>(member.name.data()),
                                                 qsizetype(member.name.size()));
        if (std::optional<JSONValue> value = json.take(key))
            std::visit([&](auto into) { take(*value, record.*into); }, member.into);
    }
    record.extras = std::move(json);
    return record;
}

} // namespace quiventra::DocumentMembers
