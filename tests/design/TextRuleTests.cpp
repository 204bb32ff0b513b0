/*
 * Checks the text rules of the design layer: which letter stands for an item, where a password may
 * wrap and how its characters are coloured. The tests work on values alone, without showing a
 * window. The password tests share a few constants that a reader sees as one character but a
 * QString holds as several code units, and they build the expected text with the same zero-width
 * space that PasswordText inserts.
 */
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/ItemIcon.h"
#include "App/design/PasswordText.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

const QString zwsp = QString(PasswordText::zeroWidthSpace);
// A digit, a variation selector and the enclosing keycap: three code points in one cluster, with
// the digit first.
const QString keycapOne = QStringLiteral("1\uFE0F\u20E3");
// Three emoji held together by two zero-width joiners, eight UTF-16 units in all, so a split by
// QChar would cut surrogate pairs.
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
const QString decomposedE = QStringLiteral("e\u0301");

struct MonogramCase {
    const char* what;
    ItemType type;
    QString name;
    std::optional<QString> monogram;
};

TEST(ItemIconMonogram, IsTheFirstLetterOrNumberOfALoginUpperCased) {
    // Both accent rows expect the same literal, and QString equality compares code units without
    // normalizing, so an e followed by a combining accent must come out in the same form as the
    // composed letter.
    const MonogramCase cases[] = {
        {"spaces before a digit", ItemType::login, "  42 Main", "4"},
        {"accented letter", ItemType::login, QStringLiteral("élan"), QStringLiteral("É")},
        {"decomposed accent", ItemType::login, decomposedE + "lan", QStringLiteral("É")},
        {"sharp s upper-cases to two letters", ItemType::login, QStringLiteral("ßtraße"), "SS"},
        {"non-Latin script", ItemType::login, QStringLiteral("«Ωmega»"), QStringLiteral("Ω")},
        {"emoji before a letter", ItemType::login, family + " home", "H"},
        {"punctuation only", ItemType::login, "!!", std::nullopt},
        {"empty name", ItemType::login, "", std::nullopt},
        {"a card never has one", ItemType::card, "Visa", std::nullopt},
        {"a note never has one", ItemType::note, "Diary", std::nullopt},
        {"an unknown kind never has one", ItemType(QStringLiteral("passkey")), "Passkey", std::nullopt},
    };
    for (const MonogramCase& c : cases)
        EXPECT_EQ(ItemIcon::monogram(c.type, c.name), c.monogram) << c.what;
}

TEST(ItemIconMonogram, WithoutOneTheChipShowsTheKindsOutlineSymbol) {
    const ItemIcon punctuation(ItemType::login, "!!", 34);
    EXPECT_EQ(punctuation.systemImage(), "key");
    EXPECT_EQ(punctuation.monogramText(), "");
    const ItemIcon card(ItemType::card, "Visa", 34);
    EXPECT_EQ(card.systemImage(), "creditcard");
    EXPECT_EQ(card.monogramText(), "");
    EXPECT_EQ(ItemIcon(ItemType::identity, "", 34).systemImage(), "person.text.rectangle");
    EXPECT_EQ(ItemIcon(ItemType(QStringLiteral("x")), "", 34).systemImage(), "questionmark.square.dashed");
}

TEST(PasswordTextBreakable, PutsOneZeroWidthSpaceBetweenCharacters) {
    EXPECT_EQ(PasswordText::breakable("abc"), "a" + zwsp + "b" + zwsp + "c");
    // Three letters and two separators make 5: nothing is put before the first character or after
    // the last.
    EXPECT_EQ(PasswordText::breakable("abc").size(), 5);
    EXPECT_EQ(PasswordText::breakable(""), "");
    EXPECT_EQ(PasswordText::breakable("x"), "x");
    // Clusters stay whole: a combining accent, a keycap, a family emoji and a flag.
    EXPECT_EQ(PasswordText::breakable(decomposedE + keycapOne + family + flag),
              decomposedE + zwsp + keycapOne + zwsp + family + zwsp + flag);
}

TEST(PasswordTextColorized, GivesEachCharacterARunEndingInAZeroWidthSpace) {
    const GlassEnvironment dark{ColorScheme::dark, false, false, TrimColor::fromHex("#2563eb")};
    const TextRuns runs = PasswordText::colorized("a1!", TextStyle::body, dark);
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(runs.size(), 3);
    // A letter leaves colour and font unset, while a digit sets both and a symbol sets the colour
    // only.
    EXPECT_EQ(runs[0], (TextRun{"a" + zwsp, std::nullopt, std::nullopt}));
    EXPECT_EQ(runs[1].text, "1" + zwsp);
    EXPECT_EQ(runs[1].color, Glass::color(GlassToken::accentText, dark));
    ASSERT_TRUE(runs[1].font);
    EXPECT_EQ(runs[1].font->families(), GlassFonts::mono(TextStyle::body, FontWeight::semibold).families());
    EXPECT_EQ(runs[1].font->weight(), QFont::DemiBold);
    // The semibold digit font must keep the point size of the plain mono font, so digits stand out
    // by weight and not by size.
    EXPECT_EQ(runs[1].font->pointSizeF(), GlassFonts::mono(TextStyle::body).pointSizeF());
    EXPECT_EQ(runs[2], (TextRun{"!" + zwsp, Glass::color(GlassToken::t4, dark), std::nullopt}));
}

TEST(PasswordTextColorized, ClassifiesWholeClustersByTheirFirstCodePoint) {
    const GlassEnvironment light{};
    const TextRuns runs = PasswordText::colorized(
        decomposedE + keycapOne + family + " " + QStringLiteral("٣"), TextStyle::title2, light);
    ASSERT_EQ(runs.size(), 5);
    EXPECT_EQ(runs[0].text, decomposedE + zwsp);
    EXPECT_FALSE(runs[0].color); // a letter with its accent
    EXPECT_EQ(runs[1].text, keycapOne + zwsp);
    EXPECT_EQ(runs[1].color, Glass::color(GlassToken::accentText, light)); // a digit keycap
    EXPECT_EQ(runs[2].text, family + zwsp);
    EXPECT_EQ(runs[2].color, Glass::color(GlassToken::t4, light)); // an emoji is a symbol
    EXPECT_FALSE(runs[2].font);
    EXPECT_EQ(runs[3].color, Glass::color(GlassToken::t4, light));         // a space
    EXPECT_EQ(runs[4].color, Glass::color(GlassToken::accentText, light)); // an Arabic-Indic digit
    // Empty text gives no run at all, not one run holding a lone zero-width space.
    EXPECT_TRUE(PasswordText::colorized("", TextStyle::body, light).isEmpty());
}

} // namespace
} // namespace quiventra
