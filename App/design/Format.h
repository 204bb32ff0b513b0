#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The display formats the screens share: server timestamps as local dates, how long ago a moment
// was, and long strings in blocks. Pure; "character" means a grapheme cluster.
namespace quiventra::Format {

// A server timestamp as an abbreviated local date with the short time ("Mar 5, 2024, 2:07 PM"); a
// text that is not a timestamp comes back unchanged.
QString date(const QString& timestamp, const QLocale& locale = QLocale(),
             const QTimeZone& zone = QTimeZone::systemTimeZone());
// The same without the time ("Mar 5, 2024").
QString day(const QString& timestamp, const QLocale& locale = QLocale(),
            const QTimeZone& zone = QTimeZone::systemTimeZone());

// How long ago (or how far ahead) a moment is, in English: "just now" within 5 seconds either way,
// else the largest whole calendar unit that has passed ("3 minutes ago", "in 2 hours"), with the
// named forms "yesterday", "tomorrow", "last week", "next month", "last year" for one day, week,
// month or year.
QString relative(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());

// The text in blocks of `size` characters joined by one space, the last block possibly shorter. A
// size below 1 returns the text unchanged.
QString grouped(const QString& text, int size);

// A card number without any white space, in blocks of four.
QString cardNumber(const QString& number);

} // namespace quiventra::Format
