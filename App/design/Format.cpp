/*
 * Turns server timestamps and moments into text for display, and cuts long strings into spaced
 * blocks. The two timestamp functions share one helper that parses the text, moves it to the
 * wanted zone and formats it for the locale. The relative form first finds the largest unit
 * between two moments, then takes its words from a table indexed by that unit. The card number
 * form strips white space and leaves the cutting to the general block function.
 */
#include "App/design/Format.h"

#include "App/design/GraphemeClusters.h"
#include "QuiventraKit/model/Timestamp.h"

#include <QRegularExpression>

#include <array>
#include <cstdlib>

namespace quiventra {

namespace {

// The locale's long date without the weekday and with the month's short name: "MMM d, yyyy" in
// American English, "d. MMM yyyy" in German.
QString abbreviatedDateFormat(const QLocale& locale) {
    // In American English the pattern starts as "dddd, MMMM d, yyyy"; removing "dddd, " and
    // shortening the month leaves "MMM d, yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekdayFirst(QStringLiteral("dddd[,.]?\\s*"));
    static const QRegularExpression weekdayLast(QStringLiteral("[,\\s]*dddd"));
    format.remove(weekdayFirst).remove(weekdayLast);
    return format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM")).trimmed();
}

QString formatted(const QString& timestamp, const QLocale& locale, const QTimeZone& zone, bool withTime) {
    const std::optional<QDateTime> parsed = Timestamp::date(timestamp);
    if (!parsed)
        return timestamp;
    // The zone is applied before the date is taken, because it can change the day: 23:30 UTC on 5
    // March is 01:30 on 6 March two hours east.
    const QDateTime local = parsed->toTimeZone(zone);
    QString text = locale.toString(local.date(), abbreviatedDateFormat(locale));
    if (withTime)
        text += QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
    return text;
}

// The values index the words table below, so both must keep the same order.
enum class Unit { year, month, week, day, hour, minute, second };

struct UnitWords {
    const char* singular;
    const char* past;   // the named form of one unit back, or null
    const char* future; // the named form of one unit ahead, or null
};

constexpr std::array<UnitWords, 7> words = {{
    {"year", "last year", "next year"},
    {"month", "last month", "next month"},
    {"week", "last week", "next week"},
    {"day", "yesterday", "tomorrow"},
    {"hour", nullptr, nullptr},
    {"minute", nullptr, nullptr},
    {"second", nullptr, nullptr},
}};

// Whole calendar units from `from` to the later `to`, largest first, each taken from what the larger
// ones left: the first non-zero one names the distance.
std::pair<Unit, qint64> largestUnit(QDateTime from, const QDateTime& to) {
    qint64 years = 0, months = 0;
    while (from.addYears(1) <= to) {
        from = from.addYears(1);
        ++years;
    }
    if (years > 0)
        return {Unit::year, years};
    // addMonths clamps to the end of a shorter month, so a month after 31 January is 28 or 29
    // February.
    while (from.addMonths(1) <= to) {
        from = from.addMonths(1);
        ++months;
    }
    if (months > 0)
        return {Unit::month, months};
    // Less than a month is left here, so fixed lengths will do. Ten days are 864000 seconds, which
    // divided by 604800 gives 1 week; the three days over are dropped.
    const qint64 seconds = from.secsTo(to);
    constexpr qint64 minute = 60, hour = 60 * minute, day = 24 * hour, week = 7 * day;
    if (seconds >= week)
        return {Unit::week, seconds / week};
    if (seconds >= day)
        return {Unit::day, seconds / day};
    if (seconds >= hour)
        return {Unit::hour, seconds / hour};
    if (seconds >= minute)
        return {Unit::minute, seconds / minute};
    return {Unit::second, seconds};
}

} // namespace

QString Format::date(const QString& timestamp, const QLocale& locale, const QTimeZone& zone) {
    return formatted(timestamp, locale, zone, true);
}

QString Format::day(const QString& timestamp, const QLocale& locale, const QTimeZone& zone) {
    return formatted(timestamp, locale, zone, false);
}

QString Format::relative(const QDateTime& date, const QDateTime& now) {
    const qint64 milliseconds = now.msecsTo(date);
    // Exactly 5000 ms is no longer "just now" and reads "5 seconds ago" or "in 5 seconds".
    if (std::llabs(milliseconds) < 5000)
        return QStringLiteral("just now");
    const bool ahead = milliseconds > 0;
    const QDateTime utcDate = date.toUTC(), utcNow = now.toUTC();
    // largestUnit counts forward, so the earlier moment goes first. Both are in UTC, where no
    // daylight saving shift makes a day longer or shorter than 24 hours.
    const auto [unit, count] = ahead ? largestUnit(utcNow, utcDate) : largestUnit(utcDate, utcNow);
    const UnitWords& unitWords = words[static_cast<size_t>(unit)];
    if (count == 1 && unitWords.past)
        return QString::fromLatin1(ahead ? unitWords.future : unitWords.past);
    const QString amount = QString::number(count) + u' ' + QString::fromLatin1(unitWords.singular) +
                           (count == 1 ? QString() : QStringLiteral("s"));
    return ahead ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

QString Format::grouped(const QString& text, int size) {
    // A step of zero would keep the loop below from ever ending.
    if (size < 1)
        return text;
    const QStringList characters = GraphemeClusters::split(text);
    QStringList blocks;
    // Ten characters in blocks of 4 start at 0, 4 and 8 and give blocks of 4, 4 and 2; mid stops
    // at the end of the list.
    for (qsizetype start = 0; start < characters.size(); start += size)
        blocks.append(characters.mid(start, size).join(QString()));
    return blocks.join(u' ');
}

QString Format::cardNumber(const QString& number) {
    QString kept;
    // Going by code point keeps surrogate pairs whole. Old spaces go first so that they don't
    // count towards a block: "1234 56789" becomes "1234 5678 9".
    for (const char32_t codePoint : number.toUcs4()) {
        if (!QChar::isSpace(codePoint))
            kept += QString::fromUcs4(&codePoint, 1);
    }
    return grouped(kept, 4);
}

} // namespace quiventra
