/*
 * Converts between QDateTime and fixed-width UTC text. Writing shifts the time to UTC first.
 * Reading narrows step by step: length, separators, digits, then calendar and clock ranges, and a
 * failure at any step gives nothing.
 */
#include "QuiventraKit/model/Timestamp.h"

#include <QTimeZone>

namespace quiventra::Timestamp {

namespace {

// Reads `count` ASCII digits at `at`; -1 when any is not a digit.
int digits(QStringView text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isAt(QStringView text, qsizetype at, char16_t c) {
    return text[at].unicode() == c;
}

} // namespace

QString string(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

std::optional<QDateTime> date(const QString& text) {
    // yyyy-MM-ddTHH:mm:ss then Z, or "." + three digits + Z
    const qsizetype length = text.size();
    if (length != 20 && length != 24)
        return std::nullopt;
    // The length check must stay ahead of this: isAt and digits index the text without a bounds
    // check of their own.
    if (!isAt(text, 4, u'-') || !isAt(text, 7, u'-') || !isAt(text, 10, u'T') || !isAt(text, 13, u':') ||
        !isAt(text, 16, u':') || !isAt(text, length - 1, u'Z'))
        return std::nullopt;
    int millisecond = 0;
    if (length == 24) {
        // Digits start at 20, after the dot: ".045Z" gives 45. A text of 20 characters keeps 0.
        if (!isAt(text, 19, u'.') || (millisecond = digits(text, 20, 3)) < 0)
            return std::nullopt;
    }
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate calendarDate(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    // Digits alone would let 2023-02-29 or 24:00:00 through; QDate and QTime refuse them, and a
    // leap second (:60) as well.
    if (!calendarDate.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(calendarDate, time, QTimeZone::utc());
}

} // namespace quiventra::Timestamp
