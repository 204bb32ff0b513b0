#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONInput.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quiventra {

// An item's plaintext document read straight from its text into the item, where the document is
// as plain as this program writes it: one object whose members, and those of its parts, are each
// an own key of their record (its DocumentMembers table; in ASCII, without escapes), once, of its
// own kind (a text or null may be null). Nothing for any other document, which the parsed reading
// decides (VaultItem::fromJSON); what this one reads, that one reads the same.
namespace ItemDocumentReader {

// One walk over a document. Each reader of a member gives false for what it cannot vouch for, and
// the walk then stops.
class DocumentWalk {
public:
    explicit DocumentWalk(const ondemand::parser& parser) : m_parser(parser) {}

    template <class Record, class... Parts>
    bool record(ondemand::object object, DocumentMembers::Table<Record, Parts...> members,
                Record& into) const;

private:
    using Value = ondemand::value&;

    template <class Record, class... Parts>
    bool record(Value node, DocumentMembers::Table<Record, Parts...> members, Record& into) const {
        ondemand::object object;
        return !node.get_object().get(object) && record(object, members, into);
    }

    bool take(Value node, QString& into) const;
    bool take(Value node, std::optional<QString>& into) const;
    static bool take(Value node, bool& into) { return !node.get_bool().get(into); }
    bool take(Value node, ItemType& into) const;
    bool take(Value node, QStringList& into) const;
    template <class Part> bool take(Value node, std::optional<Part>& into) const {
        return record(node, Part::documentMembers(), into.emplace());
    }
    template <class Part> bool take(Value node, QList<Part>& into) const {
        return JSONReading::eachElement(
            node, [&](Value value) { return record(value, Part::documentMembers(), into.emplace_back()); });
    }

    const ondemand::parser& m_parser;
};

template <class Record, class... Parts>
bool DocumentWalk::record(ondemand::object object, DocumentMembers::Table<Record, Parts...> members,
                          Record& into) const {
    const auto placeOf = [members](ondemand::raw_json_string key, size_t) {
        for (size_t i = 0; i < members.size(); ++i)
            if (JSONReading::keyIs(key, members[i].name))
                return int(i);
        return -1;
    };
    return JSONReading::eachKnownMember(object, placeOf,
                                        [&](size_t place, Value value) {
                                            return std::visit(
                                                [&](auto member) { return take(value, into.*member); },
                                                members[place].into);
                                        })
        .has_value();
}

// The item (a record with a table, an id and a revision) of a plain document.
template <class Item>
std::optional<Item> read(const QString& id, std::optional<qint64> revision, QByteArrayView plaintext) {
    try {
        JSONInput input(plaintext, nullptr);
        ondemand::object object;
        Item item;
        if (input.document().get_object().get(object) ||
            !DocumentWalk(input.parser()).record(object, Item::documentMembers(), item) || !input.atEnd())
            return std::nullopt;
        item.id = id;
        item.revision = revision;
        return item;
    } catch (const JSONCodingError&) {
        return std::nullopt; // the parsed reading says what is wrong
    }
}

} // namespace ItemDocumentReader

} // namespace quiventra
