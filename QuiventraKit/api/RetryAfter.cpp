/*
 * Works out how many seconds to wait from a reply's Retry-After header, which holds either a
 * number or a date to compare with now. The number is tried first, then the date; what reads as
 * neither gives nothing, and the result is bounded to 0...86400.
 */
#include "QuiventraKit/api/APIClient.h"

#include <QLocale>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace quiventra {

namespace {

std::optional<double> readNumber(const QByteArray& text) {
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // from_chars takes no leading "+", so it is skipped, except before a "-": "+5" reads as 5,
    // while "+-5" is left to fail.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"; the zone must name UTC.
std::optional<QDateTime> readHTTPDate(const QByteArray& text) {
    const qsizetype space = text.lastIndexOf(' ');
    if (space < 0)
        return std::nullopt;
    const QByteArray zone = text.mid(space + 1);
    if (zone != "GMT" && zone != "UTC")
        return std::nullopt;
    QDateTime date =
        QLocale::c().toDateTime(QString::fromLatin1(text.left(space)), "ddd, dd MMM yyyy HH:mm:ss");
    if (!date.isValid())
        return std::nullopt;
    // The text was parsed as local time; setting the zone keeps the clock reading, so 08:49:37
    // becomes 08:49:37 UTC.
    date.setTimeZone(QTimeZone::utc());
    return date;
}

} // namespace

std::optional<double> APIClient::retryAfter(const HTTPExchange& reply, const QDateTime& now) {
    const std::optional<QByteArray> header = reply.header("Retry-After");
    if (!header)
        return std::nullopt;
    const QByteArray value = trimmedHeaderValue(*header);
    if (value.isEmpty())
        return std::nullopt;
    std::optional<double> wait = readNumber(value);
    if (!wait) {
        const std::optional<QDateTime> date = readHTTPDate(value);
        if (!date)
            return std::nullopt;
        // A date 1500 ms ahead gives 1.5; a past one gives a negative wait, which the clamp turns
        // into 0.
        wait = double(now.msecsTo(*date)) / 1000.0;
    }
    // Needed because from_chars also reads "inf" and "nan" as numbers.
    if (!std::isfinite(*wait))
        return std::nullopt;
    return std::clamp(*wait, 0.0, 86400.0);
}

} // namespace quiventra
