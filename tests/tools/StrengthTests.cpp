/*
 * Pins the password strength estimate and the two steps that turn it into something to show: bits
 * of entropy become a score from 0 to 4, and the score becomes a label. The first test runs whole
 * passwords through the estimate, the second checks the score bounds and labels alone.
 */
#include "QuiventraKit/tools/PasswordGenerator.h"

#include <gtest/gtest.h>

using namespace quiventra;
namespace PG = quiventra::PasswordGenerator;

TEST(PasswordStrength, RatesPasswordsByPoolLengthAndVariety) {
    const struct {
        QString password;
        int score;
        // Rounded to one decimal. Twelve varied lower case letters give 12 times log2(26), or
        // 56.4, while twenty equal letters give only 9.0.
        double bits;
    } cases[] = {
        {QString(), 0, 0},
        {QStringLiteral("PASSWORD"), 0, 0},
        {QStringLiteral("Hunter2"), 0, 0},
        {QStringLiteral(" password"), 2, 48.5},
        {QStringLiteral("a"), 0, 4.7},
        {QString(20, u'a'), 0, 9.0},
        {QStringLiteral("aczegikmoqsu"), 2, 56.4},
        {QStringLiteral("27495138"), 0, 26.6},
        {QStringLiteral("23456789"), 0, 9.1},
        {QStringLiteral("aB3$xK9!mQ5&tZ7%"), 4, 105.1},
        {QStringLiteral("\u00e9"), 0, 6.5}, // lower case and above U+007F: pool 90
        {QStringLiteral("\u00c9"), 0, 6.5}, // upper case and above U+007F
        {QStringLiteral(" "), 0, 5.0},      // ASCII symbol class: pool 33
        {QStringLiteral("\t"), 0, 5.0},
        {QStringLiteral("\u0663"), 0, 6.2},       // Arabic-Indic digit three: digit class and non-ASCII
        {QStringLiteral("29458174254"), 0, 28.0}, // 27.97 bits before rounding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const PasswordStrength strength = PG::estimateStrength(c.password);
        // The score comes from the bits before rounding: 27.97 is below the bound of 28 and scores
        // 0, although it is reported as 28.0.
        EXPECT_EQ(strength.score, c.score);
        EXPECT_DOUBLE_EQ(strength.entropyBits, c.bits);
        EXPECT_EQ(strength.label, PG::label(c.score));
    }
}

TEST(PasswordStrength, BoundsBelongToTheHigherScoreAndLabelsCoverEveryInteger) {
    const struct {
        double bits;
        int score;
    } bounds[] = {{27.999, 0}, {28, 1},    {39.99, 1}, {40, 2}, {59.99, 2},
                  {60, 3},     {79.99, 3}, {80, 4},    {1e9, 4}};
    for (const auto& b : bounds)
        EXPECT_EQ(PG::score(b.bits), b.score) << b.bits;
    const QStringList labels = {"Very weak", "Weak", "Fair", "Strong", "Very strong"};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(PG::label(s), labels[s]);
    // Integers outside 0 to 4 get the top label, negative ones included.
    EXPECT_EQ(PG::label(-1), QStringLiteral("Very strong"));
    EXPECT_EQ(PG::label(7), QStringLiteral("Very strong"));
}
