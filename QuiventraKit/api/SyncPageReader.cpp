/*
 * Reads a sync page in one walk over the reply's text, led by the same member tables as the parsed
 * route. PageWalk::record matches each name to a table entry and hands the value to the take
 * overload for that member's type; the overload for lists calls record again for each row. A false
 * anywhere travels up and makes read give nothing, whereupon fromBody parses the whole body again.
 */
#include "QuiventraKit/api/SyncPageReader.h"

#include "QuiventraKit/api/WireRecord.h"
#include "QuiventraKit/model/json/JSONInput.h"

#include <array>
#include <cstdint>

namespace quiventra {

using namespace JSONReading;

namespace {

// Where in its record's table each member of the last record read was, by the place it came in:
// records mostly come with the members of the one before, in its order, so each name is tried first
// where it was.
class MemberOrder {
public:
    // Sizes m_last, whose initialiser spells out sixteen -1 entries. Raising it needs more of
    // them, as entries left out would be 0, which means the first field rather than none.
    static constexpr size_t maxFields = 16; // of the records read here

    template <class Record>
    int find(ondemand::raw_json_string key, size_t place, std::span<const WireField<Record>> fields) {
        if (place >= fields.size()) // a member more than the record has is one repeated or unknown
            return -1;
        // If rows come as id, revision, data, place 2 is first found by search at table index 3
        // and remembered, so the next row's third name matches data at the first comparison.
        const int last = m_last[place];
        if (last >= 0 && keyIs(key, fields[size_t(last)].name))
            return last;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (keyIs(key, fields[i].name)) {
                m_last[place] = static_cast<std::int8_t>(i);
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    std::array<std::int8_t, maxFields> m_last{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// One walk over a page. Each reader of a member gives false for what it cannot vouch for.
class PageWalk {
public:
    explicit PageWalk(const ByteSlices& text) : m_text(text) {}

    template <class Record>
    bool record(ondemand::object object, const WireRecord<Record>& record, Record& into, MemberOrder& order);

private:
    // The string's bytes as they stand, when it has no escapes.
    static std::optional<std::string_view> plain(ondemand::value& node) {
        // The inner bytes equal the string's text only when nothing in it is escaped, so an
        // escaped string is left to the full parse.
        const std::optional<StringToken> token = stringToken(node);
        if (!token || token->hasEscapes())
            return std::nullopt;
        return token->inner;
    }
    static QString text(std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    QByteArray shared(std::string_view utf8) const {
        return m_text.slice(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    bool take(ondemand::value& node, QString& into);
    bool take(ondemand::value& node, QByteArray& into);
    bool take(ondemand::value& node, qint64& into);
    bool take(ondemand::value& node, bool& into);
    // Reads into a plain T first, so the optional stays as it was when the value is refused.
    template <class T> bool take(ondemand::value& node, std::optional<T>& into) {
        T value;
        if (!take(node, value))
            return false;
        into = std::move(value);
        return true;
    }
    bool take(ondemand::value& node, QList<Row>& into);

    // A reference, so the slices must outlive the walk.
    const ByteSlices& m_text;
    // Shared by the rows of all three lists, so what one list's rows taught serves the next. The
    // page needs a MemberOrder of its own, since the remembered indexes are positions in one
    // record's table.
    MemberOrder m_rowOrder;
};

template <class Record>
bool PageWalk::record(ondemand::object object, const WireRecord<Record>& record, Record& into,
                      MemberOrder& order) {
    // Keeps find from indexing past m_last, and keeps the bit shifts below within 32 bits.
    if (record.fields.size() > MemberOrder::maxFields)
        return false;
    const auto placeOf = [&](ondemand::raw_json_string key, size_t place) {
        return order.find(key, place, record.fields);
    };
    const std::optional<std::uint32_t> seen =
        eachKnownMember(object, placeOf, [&](size_t at, ondemand::value& value) {
            const WireField<Record>& wire = record.fields[at];
            ondemand::json_type type;
            if (value.type().get(type))
                return false;
            // null counts as missing, so it is refused for a required member. The type is judged
            // from the value's first character, so is_null still has to confirm the whole word.
            if (type == ondemand::json_type::null) {
                bool isNull = false;
                return !wire.required && !value.is_null().get(isNull) && isNull; // the member's default stays
            }
            // The member pointer's type picks the overload: &Row::revision leads to the qint64
            // one, so a string there is refused.
            return std::visit([&](auto member) { return take(value, into.*member); }, wire.member);
        });
    if (!seen)
        return false;
    // Bit i of seen stands for table entry i. A row with only id and data gives binary 1001; bit
    // 1, the required revision, is unset, so the row is refused.
    for (size_t i = 0; i < record.fields.size(); ++i)
        if (record.fields[i].required && !(*seen & (1u << i)))
            return false;
    if (record.finish)
        record.finish(into);
    return true;
}

bool PageWalk::take(ondemand::value& node, QString& into) {
    const std::optional<std::string_view> utf8 = plain(node);
    if (utf8)
        into = text(*utf8);
    return utf8.has_value();
}

bool PageWalk::take(ondemand::value& node, QByteArray& into) {
    const std::optional<std::string_view> utf8 = plain(node);
    if (utf8)
        into = shared(*utf8);
    return utf8.has_value();
}

bool PageWalk::take(ondemand::value& node, qint64& into) {
    const std::optional<int64_t> integer = exactInteger(node);
    if (integer)
        into = *integer;
    return integer.has_value();
}

bool PageWalk::take(ondemand::value& node, bool& into) {
    return !node.get_bool().get(into);
}

bool PageWalk::take(ondemand::value& node, QList<Row>& into) {
    return eachElement(node, [&](ondemand::value& value) { // the list goes with the page on any fault
        // A row is appended only once the element proves to be an object, and is then filled in
        // place.
        ondemand::object object;
        return !value.get_object().get(object) &&
               record(object, Row::wireRecord(), into.emplace_back(), m_rowOrder);
    });
}

} // namespace

std::optional<SyncResponse> SyncPageReader::read(const QByteArray& body) {
    std::optional<JSONInput> input;
    try {
        input.emplace(body, &body);
    } catch (const JSONCodingError&) {
        return std::nullopt;
    }
    ondemand::object root;
    if (input->document().get_object().get(root))
        return std::nullopt;
    PageWalk walk(*input->slices());
    MemberOrder order;
    SyncResponse page;
    // atEnd comes after the walk has consumed the root object, so text following its closing brace
    // also makes read give nothing.
    if (!walk.record(root, SyncResponse::wireRecord(), page, order) || !input->atEnd())
        return std::nullopt;
    return page;
}

SyncResponse SyncPageReader::fromBody(const QByteArray& body) {
    if (std::optional<SyncResponse> page = read(body))
        return std::move(*page);
    return SyncResponse::fromJSON(JSONValue::parseShared(body));
}

} // namespace quiventra
