/*
 * Collects a reply's status and headers from lines fed one at a time to addLine, until a blank
 * line ends a block whose status is not 1xx. A declared length must parse to its last character,
 * so a malformed value gives nothing rather than part of a number.
 */
#include "QuiventraKit/api/ReplyHeaders.h"

#include "QuiventraKit/api/HTTPRequest.h"

#include <charconv>

namespace quiventra {

namespace {

// "HTTP/1.1 200 OK" gives 200; a line without three digits after the version gives 0.
int statusCode(QByteArrayView line) {
    const qsizetype space = line.indexOf(' ');
    // Three characters must follow the space: "HTTP/1.1 200" has its space at 8 and a size of 12,
    // which is just 8 + 4.
    if (space < 0 || line.size() < space + 4)
        return 0;
    const QByteArrayView code = line.sliced(space + 1, 3);
    for (const char digit : code)
        if (digit < '0' || digit > '9')
            return 0;
    if (line.size() > space + 4 && line[space + 4] != ' ')
        return 0;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

} // namespace

bool ReplyHeaders::addLine(QByteArrayView line) {
    if (m_complete)
        return false;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        m_status = statusCode(line);
        // Keeps the headers of a 103 block from mixing with those of the 200 block after it.
        m_headers.clear();
    } else if (line.isEmpty()) {
        // Status 0, from a missing or unreadable status line, is outside 100...199 and so ends the
        // reply too.
        m_complete = m_status < 100 || m_status > 199; // an interim reply: the final one follows
        return m_complete;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        m_headers.append({line.first(colon).toByteArray(), trimmedHeaderValue(line.sliced(colon + 1))});
    }
    return false;
}

std::optional<qint64> ReplyHeaders::declaredLength() const {
    for (const auto& [name, value] : m_headers)
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            return parseContentLength(value);
    return std::nullopt;
}

std::optional<qint64> parseContentLength(QByteArrayView raw) {
    const QByteArray value = trimmedHeaderValue(raw);
    const char* begin = value.constData();
    const char* end = begin + value.size();
    const bool hasSign = begin != end && (*begin == '+' || *begin == '-');
    const char* digits = hasSign ? begin + 1 : begin;
    // Without this check "+-5" would pass, since skipping the "+" leaves "-5", which from_chars
    // accepts.
    if (digits == end || *digits < '0' || *digits > '9')
        return std::nullopt;
    if (*begin == '+')
        ++begin; // from_chars reads a "-" itself, but no "+"
    qint64 result = 0;
    const auto [stop, error] = std::from_chars(begin, end, result);
    // "12abc" stops before the end and a number beyond 64 bits sets the error; both give nothing.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return result;
}

} // namespace quiventra
