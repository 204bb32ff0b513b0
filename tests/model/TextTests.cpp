/*
 * Checks the text forms that have to match character for character: normalized emails and
 * passwords, UTC timestamps and vault ids. The tests share no state; they pass literal or freshly
 * made values to static functions and compare whole results. Rejected inputs are run as well as
 * accepted ones, so loosening a parser fails here just as breaking it does.
 */
#include "QuiventraKit/model/Normalize.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/VaultID.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

using namespace quiventra;

TEST(Normalize, EmailTrimsUnicodeSpaceLowerCasesAndComposes) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(" \u00a0\ufeffAnn.Lee@Example.COM\u3000\t\n"), QStringLiteral("ann.lee@example.com")},
        {QStringLiteral("\u0085a@b\u0085"), QStringLiteral("\u0085a@b\u0085")}, // U+0085 is not trimmed
        {QStringLiteral("\u200ba@b"), QStringLiteral("\u200ba@b")},             // nor U+200B
        {QStringLiteral("\u2000\u200a\u2028\u2029\u202f\u205f\u1680a@b"), QStringLiteral("a@b")},
        {QStringLiteral(" a b@c "), QStringLiteral("a b@c")}, // spaces inside stay
        {QStringLiteral("Jose\u0301@X.org"), QStringLiteral("jos\u00e9@x.org")},
        {QStringLiteral("JOS\u00c9@x"), QStringLiteral("jos\u00e9@x")},
        {QStringLiteral(" \u00a0 "), QString()},
    };
    // The input of spaces alone comes out empty; a null and an empty QString compare equal, so
    // this does not tell which of the two is returned.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Normalize::email(input), expected) << input.toStdString();
}

TEST(Normalize, PasswordOnlyComposes) {
    // The a and the combining U+0308 become the single U+00E4, so seven code units turn into six,
    // while the outer spaces and the capital P stay.
    EXPECT_EQ(Normalize::password(QStringLiteral(" Pa\u0308ss ")), QStringLiteral(" P\u00e4ss "));
    EXPECT_EQ(Normalize::password(QStringLiteral("ABC")), QStringLiteral("ABC"));
}

TEST(Timestamp, WritesUtcWithMilliseconds) {
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(Timestamp::string(newYear), QStringLiteral("2024-01-01T00:00:00.000Z"));
    // Berlin is two hours ahead of UTC in July, so 02:30:15.007 is written as 00:30:15.007, with
    // the 7 ms padded to three digits.
    const QDateTime inBerlin(QDate(2024, 7, 1), QTime(2, 30, 15, 7), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(Timestamp::string(inBerlin), QStringLiteral("2024-07-01T00:30:15.007Z"));
    // QDateTime compares instants, so the UTC value read back equals the Berlin one.
    EXPECT_EQ(Timestamp::date(Timestamp::string(inBerlin)), inBerlin);
}

TEST(Timestamp, ReadsWithAndWithoutFractionAndNothingElse) {
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(Timestamp::date("2024-01-01T00:00:00.000Z"), newYear);
    EXPECT_EQ(Timestamp::date("2024-01-01T00:00:00Z"), newYear);
    EXPECT_EQ(Timestamp::date("2024-02-29T23:59:59.999Z"),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), QTimeZone::utc()));
    // The rejected texts include a leap day in 2023, month 13, hour 24, a space in place of the T,
    // a letter in the fraction and an offset in place of Z. The last starts with a full-width
    // digit, so a digit check that takes all Unicode digits would fail here.
    for (const char* text :
         {"", "2024-01-01", "2024-01-01T00:00:00", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
          "2024-01-01T24:00:00Z", "2024-01-01 00:00:00Z", "2024-01-01T00:00:00.00xZ",
          "2024-01-01T00:00:00+00:00", "２024-01-01T00:00:00Z"})
        EXPECT_EQ(Timestamp::date(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(VaultID, NewIdsAreLowerCaseVersion4AndValid) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = VaultID::newID();
        EXPECT_EQ(id.size(), 36);
        // Index 14 is the first character of the third group: eight digits, a hyphen, four digits
        // and a hyphen come before it.
        EXPECT_EQ(id[14], QLatin1Char('4')) << id.toStdString();
        EXPECT_TRUE(VaultID::isValid(id)) << id.toStdString();
        EXPECT_FALSE(VaultID::isValid(id.toUpper())) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
    for (const char* text :
         {"", "default", "3f0e0bd40d5c4d8e9a5305f0e54f0c2b", "{3f0e0bd4-0d5c-4d8e-9a53-05f0e54f0c2b}",
          "3f0e0bd4-0d5c-4d8e-9a53-05f0e54f0c2", "3f0e0bd4-0d5c-4d8e-9a53-05f0e54f0c2g",
          "3f0e0bd4+0d5c-4d8e-9a53-05f0e54f0c2b", "3F0e0bd4-0d5c-4d8e-9a53-05f0e54f0c2b"})
        EXPECT_FALSE(VaultID::isValid(QString::fromUtf8(text))) << text;
    // Validity is a matter of shape: this id has 0 where a version 4 id has 4, and still passes.
    EXPECT_TRUE(VaultID::isValid("00000000-0000-0000-0000-000000000000"));
}
