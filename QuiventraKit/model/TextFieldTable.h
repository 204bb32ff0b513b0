#pragma once

#include "QuiventraKit/model/DocumentFields.h"

#include <initializer_list>
#include <utility>

// Records made only of text fields, each stored under a key equal to its name, read, write and
// compare through one table of (key, member).
namespace quiventra::TextFieldTable {

template <class Record> using Field = std::pair<const char16_t*, QString Record::*>;

template <class Record> Record read(JSONObject json, std::initializer_list<Field<Record>> fields) {
    Record record;
    for (const auto& [key, member] : fields)
        record.*member = DocumentFields::takeString(json, QString::fromUtf16(key));
    record.extras = std::move(json);
    return record;
}

template <class Record> JSONObject write(const Record& record, std::initializer_list<Field<Record>> fields) {
    JSONObject json;
    for (const auto& [key, member] : fields)
        json.set(QString::fromUtf16(key), record.*member);
    DocumentFields::appendExtras(json, record.extras);
    return json;
}

template <class Record>
bool equal(const Record& a, const Record& b, std::initializer_list<Field<Record>> fields) {
    for (const auto& [key, member] : fields)
        if (!DocumentFields::sameText(a.*member, b.*member))
            return false;
    return a.extras == b.extras;
}

} // namespace quiventra::TextFieldTable
