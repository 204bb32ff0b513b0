#pragma once

// A wire record described once, as a table of its members, for every reader of it:
// Wire::readRecord reads one from a parsed object, SyncPageReader straight from a reply's text.

#include "QuiventraKit/api/WireReader.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <variant>

namespace quiventra {

struct Row;

// One member: its name, in ASCII; whether the record must have it; and where it goes, which fixes
// the kind it takes: a string (as text, or in the UTF-8 it came in), an integer, true or false, or a
// list of rows.
template <class Record> struct WireField {
    using Member = std::variant<QString Record::*, std::optional<QString> Record::*, QByteArray Record::*,
                                std::optional<QByteArray> Record::*, qint64 Record::*, bool Record::*,
                                QList<Row> Record::*>;

    QLatin1StringView name;
    bool required; // else a missing member (absent or null) leaves the record's default
    Member member;
};

template <class Record> struct WireRecord {
    std::span<const WireField<Record>> fields; // in the order they are read, and so their faults reported
    void (*finish)(Record&) = nullptr;         // what is left to do once they are read
};

namespace Wire {

// The value read into a member of that type, by the readers of WireReader.h.
inline void read(const JSONValue& value, QString& into) {
    into = text(value);
}
inline void read(const JSONValue& value, QByteArray& into) {
    into = utf8(value);
}
inline void read(const JSONValue& value, qint64& into) {
    into = integer(value);
}
inline void read(const JSONValue& value, bool& into) {
    into = flag(value);
}
template <class T> void read(const JSONValue& value, std::optional<T>& into) {
    read(value, into.emplace());
}
void read(const JSONValue& value, QList<Row>& into);

template <class Record> Record readRecord(const JSONObject& object, const WireRecord<Record>& record) {
    Record result;
    for (const WireField<Record>& field : record.fields) {
        const JSONValue* value = find(object, field.name);
        if (value)
            std::visit([&](auto member) { read(*value, result.*member); }, field.member);
        else if (field.required)
            throw WireDecodingError("missing " + QString(field.name));
    }
    if (record.finish)
        record.finish(result);
    return result;
}

} // namespace Wire

} // namespace quiventra
