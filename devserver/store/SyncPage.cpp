/*
 * Writes a sync page's JSON straight into one string, without building a JSON tree first.
 * syncPageText reserves the space and goes through the rows once per kind, appendRow writes one
 * row, and appendJsonString quotes and escapes the text values. The helpers only append, so the
 * commas between rows are left to syncPageText.
 */
#include "devserver/store/SyncPage.h"

namespace devserver {

namespace {

void appendRow(std::string& out, const Row& row) {
    out += "{\"id\":";
    appendJsonString(out, row.id);
    out += ",\"revision\":";
    out += std::to_string(row.revision);
    out += row.deleted ? ",\"deleted\":true" : ",\"deleted\":false";
    out += ",\"updatedAt\":";
    appendJsonString(out, row.updatedAt);
    // Pointers spare a copy of the texts. An absent value leaves its key out, comma included,
    // while a present but empty one is written as "".
    for (const auto& [key, value] :
         {std::pair{",\"data\":", &row.data}, std::pair{",\"vaultId\":", &row.vaultId},
          std::pair{",\"protectedKey\":", &row.protectedKey}}) {
        if (!*value)
            continue;
        out += key;
        appendJsonString(out, **value);
    }
    out += '}';
}

std::size_t expectedLength(const std::vector<Row>& rows) {
    // Only a reservation: escapes are not counted, and a longer page still grows. Two rows with
    // 1000 bytes of data each and no key give 128 + 2 * 1160 = 2448.
    std::size_t length = 128;
    for (const Row& row : rows)
        length += 160 + row.data.value_or("").size() + row.protectedKey.value_or("").size();
    return length;
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0; // start of the run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and be taken for a
        // control character; unsigned, it passes through as it is.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    // After a final escape plain equals text.size(), which append accepts as an empty run.
    out.append(text, plain, text.size() - plain);
    out += '"';
}

std::string syncPageText(const std::vector<Row>& rows, bool hasMore, std::int64_t revision) {
    std::string out;
    out.reserve(expectedLength(rows));
    for (const char* kind : {"item", "folder", "vault"}) {
        out += out.empty() ? "{\"" : ",\"";
        out += kind;
        out += "s\":[";
        bool first = true;
        for (const Row& row : rows) {
            if (row.kind != kind)
                continue;
            if (!first)
                out += ',';
            first = false;
            appendRow(out, row);
        }
        out += ']';
    }
    out += hasMore ? ",\"hasMore\":true" : ",\"hasMore\":false";
    out += ",\"revision\":";
    out += std::to_string(revision);
    out += '}';
    return out;
}

} // namespace devserver
