/*
 * Looks up headers by name without regard to case and trims header values. When a name occurs
 * twice, the first one wins.
 */
#include "QuiventraKit/api/HTTPRequest.h"

namespace quiventra {

// An absent header and one with an empty value look the same here; HTTPExchange::header tells them
// apart.
QByteArray HTTPRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::optional<QByteArray> HTTPExchange::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

QByteArray trimmedHeaderValue(QByteArrayView value) {
    // For " \t5 " begin stops at 2 and end at 3, leaving "5". A blank value brings begin up to
    // end, which gives an empty result.
    qsizetype begin = 0, end = value.size();
    while (begin < end && (value[begin] == ' ' || value[begin] == '\t'))
        ++begin;
    while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t'))
        --end;
    return value.sliced(begin, end - begin).toByteArray();
}

} // namespace quiventra
