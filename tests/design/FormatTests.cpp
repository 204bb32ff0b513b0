/*
 * Pins down the exact text that the Format functions produce. Locale, time zone and current time
 * are passed in as fixed values, so the results do not depend on the settings or clock of the
 * machine. Most of the checks are tables of input and expected output, with the input printed on
 * failure to identify the row.
 */
#include "App/design/Format.h"

#include <gtest/gtest.h>

namespace quiventra {
namespace {

const QLocale american(QLocale::English, QLocale::UnitedStates);
const QTimeZone berlin("Europe/Berlin");

// Berlin is one hour ahead of UTC in December, so 23:30 on the 31st becomes 00:30 on January 1,
// and the year changes too.
TEST(FormatDate, ShowsAServerTimestampAsALocalDate) {
    EXPECT_EQ(Format::date("2024-03-05T13:07:09.120Z", american, QTimeZone::utc()), "Mar 5, 2024, 1:07 PM");
    EXPECT_EQ(Format::day("2024-03-05T13:07:09.120Z", american, QTimeZone::utc()), "Mar 5, 2024");
    // The form without fractional seconds; the day turns over in the local time zone.
    EXPECT_EQ(Format::day("2024-12-31T23:30:00Z", american, berlin), "Jan 1, 2025");
    // Another locale's order and month names.
    EXPECT_EQ(Format::day("2024-03-05T13:07:09.120Z", QLocale(QLocale::German, QLocale::Germany), berlin),
              QStringLiteral("5. März 2024"));
}

TEST(FormatDate, GivesAnythingElseBackUnchanged) {
    // The third text is a real date without a time, and the last has the full shape but a month
    // 13; neither is half converted.
    for (const QString text : {"", "yesterday", "2024-03-05", "2024-13-05T13:07:09.120Z"}) {
        EXPECT_EQ(Format::date(text, american, berlin), text);
        EXPECT_EQ(Format::day(text, american, berlin), text);
    }
}

TEST(FormatRelative, SaysHowLongAgoInEnglish) {
    const QDateTime now = QDateTime(QDate(2024, 5, 20), QTime(12, 0), Qt::UTC);
    const struct {
        // Needs 64 bits: 35 days are 3,024,000,000 ms, more than an int holds, hence the LL in the
        // day rows. Under 5 seconds counts as now, and larger spans are cut to whole units: 3.5
        // minutes give 3, and 15 days give 2 weeks.
        qint64 milliseconds; // from now; negative is the past
        const char* text;
    } cases[] = {
        {0, "just now"},
        {-4900, "just now"},
        {4900, "just now"},
        {-5000, "5 seconds ago"},
        {5000, "in 5 seconds"},
        {-59'000, "59 seconds ago"},
        {-60'000, "1 minute ago"},
        {-3 * 60'000 - 30'000, "3 minutes ago"},
        {2 * 3600'000, "in 2 hours"},
        {-25 * 3600'000LL, "yesterday"},
        {26 * 3600'000LL, "tomorrow"},
        {-3 * 86'400'000LL, "3 days ago"},
        {-8 * 86'400'000LL, "last week"},
        {15 * 86'400'000LL, "in 2 weeks"},
        {-35 * 86'400'000LL, "last month"},
        {-70 * 86'400'000LL, "2 months ago"},
        {-400 * 86'400'000LL, "last year"},
        {800 * 86'400'000LL, "in 2 years"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::relative(now.addMSecs(c.milliseconds), now), c.text) << c.milliseconds;
}

TEST(FormatGrouped, CutsTheTextIntoBlocks) {
    // Ten characters in fours give 4, 4 and 2, and no space follows a full last block. A size of
    // zero or less leaves the text whole.
    const struct {
        QString text;
        int size;
        QString grouped;
    } cases[] = {
        {"ABCDEFGHIJ", 4, "ABCD EFGH IJ"},
        {"", 4, ""},
        {"ABCD", 4, "ABCD"},
        {"ABC", 4, "ABC"},
        {"ABCDEFGH", 4, "ABCD EFGH"},
        {"ABCDE", 1, "A B C D E"},
        {"ABCDE", 0, "ABCDE"},
        {"ABCDE", -3, "ABCDE"},
        // Characters are grapheme clusters: an accent and a flag count once.
        {QStringLiteral("e\u0301\U0001F1E9\U0001F1EAxyz"), 2,
         QStringLiteral("e\u0301\U0001F1E9\U0001F1EA xy z")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::grouped(c.text, c.size), c.grouped) << c.text.toStdString() << " / " << c.size;
}

TEST(FormatCardNumber, DropsAllWhiteSpaceAndGroupsByFour) {
    // White space includes the no-break space, em space and line separator. Hyphens stay and count
    // as characters: 19 of them make four blocks of four and one of three.
    const struct {
        QString number;
        QString shown;
    } cases[] = {
        {"4111 1111 1111 1111", "4111 1111 1111 1111"},
        {"41 1111\t11111111\n11", "4111 1111 1111 1111"},
        {QStringLiteral("4111\u00A01111\u20031111\u20281111"), "4111 1111 1111 1111"},
        {"4111-1111-1111-1111", "4111 -111 1-11 11-1 111"},
        {"378282246310005", "3782 8224 6310 005"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::cardNumber(c.number), c.shown) << c.number.toStdString();
}

} // namespace
} // namespace quiventra
