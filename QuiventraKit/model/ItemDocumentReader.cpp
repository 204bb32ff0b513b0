#include "QuiventraKit/model/ItemDocumentReader.h"

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONInput.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace quiventra {

using namespace JSONReading;

namespace {

using DocumentMembers::Member;
using Value = ondemand::value&;

// One walk over a document. Each reader of a member gives false for what it cannot vouch for, and
// the walk then stops: the parsed reading reads the document instead.
class DocumentWalk {
public:
    explicit DocumentWalk(const ondemand::parser& parser) : m_parser(parser) {}

    template <class Record, size_t count>
    bool record(ondemand::object object, const std::array<Member<Record>, count>& members,
                Record& into) const;

private:
    template <class Record, size_t count>
    bool record(Value node, const std::array<Member<Record>, count>& members, Record& into) const {
        ondemand::object object;
        return !node.get_object().get(object) && record(object, members, into);
    }
    template <class Record, size_t count>
    bool records(Value node, const std::array<Member<Record>, count>& members, QList<Record>& into) const;
    // A card or an identity: text fields only (TextFieldTable).
    template <class Record> bool textRecord(Value node, std::optional<Record>& into) const;

    bool take(Value node, QString& into) const;
    bool take(Value node, std::optional<QString>& into) const;
    static bool take(Value node, bool& into) { return !node.get_bool().get(into); }
    bool take(Value node, ItemType& into) const;
    bool take(Value node, std::optional<LoginData>& into) const {
        return record(node, DocumentMembers::login, into.emplace());
    }
    bool take(Value node, std::optional<CardData>& into) const { return textRecord(node, into); }
    bool take(Value node, std::optional<IdentityData>& into) const { return textRecord(node, into); }
    bool take(Value node, QStringList& into) const;
    bool take(Value node, QList<CustomField>& into) const {
        return records(node, DocumentMembers::customField, into);
    }
    bool take(Value node, QList<PasswordHistoryEntry>& into) const {
        return records(node, DocumentMembers::passwordHistoryEntry, into);
    }

    const ondemand::parser& m_parser;
};

template <class Record, size_t count>
bool DocumentWalk::record(ondemand::object object, const std::array<Member<Record>, count>& members,
                          Record& into) const {
    const auto placeOf = [&members](ondemand::raw_json_string key, size_t) {
        for (size_t i = 0; i < count; ++i)
            if (keyIs(key, members[i].name))
                return int(i);
        return -1;
    };
    return eachKnownMember(object, placeOf,
                           [&](size_t place, Value value) {
                               return std::visit([&](auto member) { return take(value, into.*member); },
                                                 members[place].into);
                           })
        .has_value();
}

template <class Record> bool DocumentWalk::textRecord(Value node, std::optional<Record>& into) const {
    const auto& fields = Record::textFields();
    const auto placeOf = [&fields](ondemand::raw_json_string key, size_t) {
        int place = 0;
        for (const auto& field : fields) {
            if (keyIs(key, std::u16string_view(field.first)))
                return place;
            ++place;
        }
        return -1;
    };
    ondemand::object object;
    if (node.get_object().get(object))
        return false;
    Record& record = into.emplace();
    return eachKnownMember(
               object, placeOf,
               [&](size_t place, Value value) { return take(value, record.*(fields.begin()[place].second)); })
        .has_value();
}

template <class Record, size_t count>
bool DocumentWalk::records(Value node, const std::array<Member<Record>, count>& members,
                           QList<Record>& into) const {
    return eachElement(node, [&](Value value) { return record(value, members, into.emplace_back()); });
}

bool DocumentWalk::take(Value node, QStringList& into) const {
    return eachElement(node, [&](Value value) { return take(value, into.emplace_back()); });
}

bool DocumentWalk::take(Value node, QString& into) const {
    const std::optional<StringToken> token = stringToken(node);
    if (!token)
        return false;
    if (!token->hasEscapes()) {
        into = QString::fromUtf8(QByteArrayView(token->inner.data(), qsizetype(token->inner.size())));
        return true;
    }
    QByteArray utf8 = unescaped(m_parser, *token);
    into = QString::fromUtf8(utf8);
    Wipe::release(utf8);
    return true;
}

bool DocumentWalk::take(Value node, std::optional<QString>& into) const {
    bool isNull = false;
    if (!node.is_null().get(isNull) && isNull)
        return true; // none, as before
    return take(node, into.emplace());
}

bool DocumentWalk::take(Value node, ItemType& into) const {
    QString text;
    if (!take(node, text))
        return false;
    into = ItemType(text);
    return true;
}

} // namespace

std::optional<VaultItem> ItemDocumentReader::read(const QString& id, std::optional<qint64> revision,
                                                  QByteArrayView plaintext) {
    try {
        JSONInput input(plaintext, nullptr);
        ondemand::object object;
        VaultItem item;
        if (input.document().get_object().get(object) ||
            !DocumentWalk(input.parser()).record(object, DocumentMembers::item, item) || !input.atEnd())
            return std::nullopt;
        item.id = id;
        item.revision = revision;
        return item;
    } catch (const JSONCodingError&) {
        return std::nullopt; // the parsed reading says what is wrong
    }
}

} // namespace quiventra
