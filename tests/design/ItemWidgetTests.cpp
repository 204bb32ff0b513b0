/*
 * Checks how a vault item and its fields are laid out, worded and copied, first through the static
 * functions of ItemRow and FieldRow, which need no widget, then through real FieldRow widgets. The
 * widget tests press the copy and reveal buttons and read the signals that come out, so value,
 * label and secrecy are checked as a listener receives them. The gallery test at the end puts the
 * states on one sheet and renders it for viewing.
 */
#include "App/design/FieldRow.h"
#include "App/design/Format.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassTextBlock.h"
#include "App/design/ItemRow.h"
#include "App/design/PasswordText.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/design/WidgetSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// Ten bullet characters (U+2022), the text expected for a hidden value whatever its length.
const QString bullets = QString(10, QChar(0x2022));

// A login with a fixed id and password, so that the tests vary just what a row shows: name,
// username and star.
VaultItem login(const QString& name, const QString& username, bool favorite = false) {
    VaultItem item(ItemType::login, name, "id-1", QDateTime::currentDateTimeUtc());
    item.login = LoginData(username, "secret");
    item.favorite = favorite;
    return item;
}

// Joins the runs into plain text, for checks where the wording matters and the styling of the runs
// does not.
QString shown(const TextRuns& runs) {
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

TEST(ItemRowTests, NamesAnUnnamedItemUntitledAndShowsOneLineWithoutSubtitle) {
    const VaultItem note(ItemType::note, "", "id-2", QDateTime::currentDateTimeUtc());
    EXPECT_EQ(ItemRow::displayName(note), "Untitled");
    // std::nullopt means that no vault tag is wanted, which differs from an empty tag name.
    const ItemRowGeometry single = ItemRow::geometry(320, note, std::nullopt);
    EXPECT_FALSE(single.subtitle);
    EXPECT_FALSE(single.tag);
    EXPECT_FALSE(single.star);
    // A row without a subtitle still gets the full 34 + 4 = 38, so its height does not shrink to
    // that of one line of text.
    EXPECT_DOUBLE_EQ(single.height, 34 + 2 * 2);
    const ItemRowGeometry two = ItemRow::geometry(320, login("Mail", "ann@example.com"), std::nullopt);
    ASSERT_TRUE(two.subtitle);
    // The subtitle starts exactly 1 below the name, and the name starts at 34 + 12 = 46 from the
    // left.
    EXPECT_DOUBLE_EQ(two.subtitle->top(), two.name.bottom() + 1);
    EXPECT_DOUBLE_EQ(two.name.left(), 34 + 12);
}

TEST(ItemRowTests, CapsTheVaultTagAtOneHundredTenAndPutsTheStarLast) {
    const VaultItem item = login("Bank", "ann", true);
    const ItemRowGeometry longTag = ItemRow::geometry(400, item, "Family and friends shared vault");
    ASSERT_TRUE(longTag.tag && longTag.star);
    EXPECT_DOUBLE_EQ(longTag.tag->width(), 110);
    // The row is filled from the right: the star ends at 400, then come a gap of 12 and the tag of
    // 110. With a star of width w the tag therefore starts at 400 - w - 12 - 110 = 278 - w.
    EXPECT_DOUBLE_EQ(longTag.star->right(), 400);
    EXPECT_DOUBLE_EQ(longTag.star->left() - longTag.tag->right(), 12);
    // The name must end at least 12 + 4 + 12 = 28 before the tag, which is 250 - w in the terms
    // above.
    EXPECT_LE(longTag.name.right(), longTag.tag->left() - 12 - 4 - 12);
    // A short tag is as wide as its text; an empty name still gives a tag.
    EXPECT_LT(ItemRow::geometry(400, item, "Work").tag->width(), 110);
    EXPECT_TRUE(ItemRow::geometry(400, item, "").tag);
    // When room runs out the text gives way, never the tag.
    const ItemRowGeometry narrow = ItemRow::geometry(200, item, "Family and friends shared vault");
    EXPECT_DOUBLE_EQ(narrow.tag->width(), 110);
    // With the tag keeping 110 of the 200, little is left for the name. Its width may fall to zero
    // but must not turn negative.
    EXPECT_GE(narrow.name.width(), 0);
    // The spoken label joins name, subtitle, vault and star in this order, and names the vault in
    // full where the drawn tag may be cut.
    EXPECT_EQ(ItemRow::spokenLabel(item, "Work"), "Bank, ann, In vault Work, Favorite");
}

TEST(FieldRowText, HidesAConcealedValueBehindExactlyTenBullets) {
    const FieldRow::Options concealed{.concealed = true};
    // Values of 3, 40 and 0 characters must look alike, or the row would give away the length of
    // the password, or that there is none.
    for (const QString& value : {QStringLiteral("abc"), QString(40, u'x'), QString()}) {
        const TextRuns runs = FieldRow::shownText(value, concealed, false, {});
        EXPECT_EQ(shown(runs), bullets);
    }
    // The third argument says whether the value is revealed. A revealed value passes through
    // PasswordText::breakable, so the expected text does too.
    EXPECT_EQ(shown(FieldRow::shownText("abc", concealed, true, {})), PasswordText::breakable("abc"));
}

TEST(FieldRowText, ShowsTheDisplayTextButNeverForAColorizedValue) {
    const FieldRow::Options card{.monospaced = true, .display = "4111 1111"};
    // A monospaced value is made breakable even though it is not concealed, and the display text
    // takes the place of the value before that happens.
    EXPECT_EQ(shown(FieldRow::shownText("41111111", card, false, {})), PasswordText::breakable("4111 1111"));
    const FieldRow::Options plain{.display = "shown"};
    EXPECT_EQ(shown(FieldRow::shownText("copied", plain, false, {})), "shown");
    const FieldRow::Options colorized{.concealed = true, .colorized = true, .display = "ignored"};
    // The runs themselves are compared here, not their joined text, so a difference in how the
    // characters are split or styled fails as well. "ignored" must not appear: the colours belong
    // to the characters of the real value.
    EXPECT_EQ(FieldRow::shownText("a1", colorized, true, {}),
              PasswordText::colorized("a1", TextStyle::body, {}));
    EXPECT_EQ(shown(FieldRow::shownText("hello world", {}, false, {})), "hello world");
}

TEST(FieldRowTests, AConcealedRowCopiesTheRealValueAsASecretAndRevealsOnTheEye) {
    FieldRow row("Password", "correct horse battery staple", {.concealed = true});
    // The row is sized, shown and given its events first, so that the buttons have their geometry
    // before the mouse click at a fixed point.
    row.resize(360, 60);
    row.show();
    QApplication::processEvents();
    QSignalSpy copies(&row, &FieldRow::copyRequested);
    QSignalSpy reveals(&row, &FieldRow::revealToggled);
    EXPECT_TRUE(row.isValueHidden());
    // While the value is hidden the accessible name says "hidden" in its place, so that a screen
    // reader does not speak the password.
    EXPECT_EQ(row.copyButton()->accessibleName(), "Password, hidden");
    EXPECT_EQ(row.copyButton()->accessibleDescription(), "Copies password");
    ASSERT_NE(row.revealButton(), nullptr);
    EXPECT_EQ(row.revealButton()->systemImage(), "eye");
    EXPECT_EQ(row.revealButton()->accessibleName(), "Show password");

    QTest::mouseClick(row.copyButton(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(copies.size(), 1);
    // The signal carries the value, the label and whether the value is a secret. The value is the
    // real one although the row shows bullets.
    EXPECT_EQ(copies[0][0].toString(), "correct horse battery staple");
    EXPECT_EQ(copies[0][1].toString(), "Password");
    EXPECT_TRUE(copies[0][2].toBool());
    EXPECT_TRUE(row.isValueHidden()); // copying does not reveal

    row.revealButton()->click();
    EXPECT_EQ(reveals.size(), 1);
    // The signal carries the new state, true for revealed. The row has already changed itself by
    // then, with no listener needed to set it.
    EXPECT_TRUE(reveals[0][0].toBool());
    EXPECT_FALSE(row.isValueHidden());
    // Icon and name tell what the next click does, so both turn over together with the state.
    EXPECT_EQ(row.revealButton()->systemImage(), "eye.slash");
    EXPECT_EQ(row.revealButton()->accessibleName(), "Hide password");
    EXPECT_EQ(row.copyButton()->accessibleName(), "Password, correct horse battery staple");
    row.revealButton()->click();
    EXPECT_TRUE(row.isValueHidden());
}

TEST(FieldRowTests, AShownSecretWrapsOnUpToFourLinesAndAHiddenOneKeepsToOne) {
    // 32 characters repeated ten times make 320 without a space, far more than four lines at this
    // width and with no word ends to wrap at.
    const QString secret = QString("Zq8#wL2!vR9@kT4$mN7%pX3^bH6&yJ1*").repeated(10);
    FieldRow row("Password", secret, {.concealed = true});
    // The height is taken before and after the reveal at the same width, so what differs is the
    // number of lines of the value.
    const int hiddenHeight = row.copyButton()->heightForWidth(300);
    row.revealButton()->click();
    const int shownHeight = row.copyButton()->heightForWidth(300);
    const double line = QFontMetricsF(GlassFonts::mono(TextStyle::body)).height();
    // Four lines against one leave a difference of three line heights.
    EXPECT_NEAR(shownHeight - hiddenHeight, 3 * line, 3); // laid-out lines round up to whole pixels

    // The value's block: cut after four lines with an ellipsis, every character reachable before.
    const double textWidth = 300 - FieldRow::minimumGap - FieldRow::copyBox;
    // The block is built with the same text, font and width as the row's value, because the
    // button's height alone can't tell whether text was cut.
    GlassTextBlock value(FieldRow::shownText(secret, row.options(), true, {}),
                         GlassFonts::mono(TextStyle::body), Qt::black);
    value.setMaxLines(FieldRow::shownLines);
    EXPECT_EQ(value.lineCount(textWidth), 4);
    EXPECT_TRUE(value.isCut(textWidth));
    EXPECT_LE(value.size(textWidth).width(), textWidth);
    // Zero lifts the limit, and the text then needs more than four lines. This proves that the cut
    // above came from the limit and not from a short text.
    value.setMaxLines(0);
    EXPECT_GT(value.lineCount(textWidth), 4);
    GlassTextBlock shortValue(FieldRow::shownText("abc", row.options(), true, {}),
                              GlassFonts::mono(TextStyle::body), Qt::black);
    shortValue.setMaxLines(FieldRow::shownLines);
    // The limit is a maximum: a short value keeps to one line and is not cut.
    EXPECT_EQ(shortValue.lineCount(textWidth), 1);
    EXPECT_FALSE(shortValue.isCut(textWidth));
}

TEST(FieldRowTests, APlainRowCopiesPlainlyAndASensitiveOneAsASecret) {
    FieldRow plain("Username", "ann@example.com");
    // A row that is not concealed has no reveal button, so callers must expect a null pointer
    // here.
    EXPECT_EQ(plain.revealButton(), nullptr);
    EXPECT_EQ(plain.copyButton()->accessibleName(), "Username, ann@example.com");
    QSignalSpy plainCopies(&plain, &FieldRow::copyRequested);
    plain.copyButton()->click();
    // An assertion and not an expectation, since the next line reads the first signal.
    ASSERT_EQ(plainCopies.size(), 1);
    EXPECT_FALSE(plainCopies[0][2].toBool());

    FieldRow card("Number", "4111111111111111",
                  {.monospaced = true, .sensitive = true, .display = Format::cardNumber("4111111111111111")});
    // The name spoken and the value copied are the plain digits; the grouped display text is for
    // the eye.
    EXPECT_EQ(card.copyButton()->accessibleName(), "Number, 4111111111111111");
    QSignalSpy cardCopies(&card, &FieldRow::copyRequested);
    card.copyButton()->click();
    ASSERT_EQ(cardCopies.size(), 1);
    EXPECT_EQ(cardCopies[0][0].toString(), "4111111111111111");
    // `sensitive` marks the copy as a secret although the number stands open in the row. Being
    // concealed is thus not the sole way to a secret copy.
    EXPECT_TRUE(cardCopies[0][2].toBool());
}

TEST(ItemWidgetGallery, RowsAndFieldRowsInTheirStates) {
    test::WidgetSheet sheet(460);
    sheet.add("Login with vault tag and favourite",
              new ItemRow(login("GitHub", "ann@example.com", true), "Engineering"));
    sheet.add("Long names truncate; the tag stops at 110",
              new ItemRow(login("An item whose name is far too long for one line of the list",
                                "a.very.long.user@example.com"),
                          "Family and friends shared vault"));
    VaultItem card(ItemType::card, "Visa", "id-3", QDateTime::currentDateTimeUtc());
    card.card = CardData{"Ann", "Visa", "4111 1111 1111 1234", "", "", "", {}};
    sheet.add("Card, no vault tag", new ItemRow(card, std::nullopt));
    sheet.add(
        "Untitled note",
        new ItemRow(VaultItem(ItemType::note, "", "id-4", QDateTime::currentDateTimeUtc()), std::nullopt));
    sheet.add("Plain field", new FieldRow("Username", "ann@example.com"));
    sheet.add("Concealed, hidden", new FieldRow("Password", "Zq8#wL2!vR9@", {.concealed = true}));
    auto* revealed = sheet.add("Concealed, revealed and colorized",
                               new FieldRow("Password", "Zq8#wL2!vR9@kT4$mN7%pX3^bH6&yJ1*Zq8#wL2!vR9@kT4$",
                                            {.concealed = true, .colorized = true}));
    // The row starts hidden whatever its options here, so it is revealed by a click before the
    // sheet is rendered.
    revealed->revealButton()->click();
    sheet.add(
        "Card number with display text",
        new FieldRow(
            "Number", "4111111111111111",
            {.monospaced = true, .sensitive = true, .display = Format::cardNumber("4111111111111111")}));
    sheet.add("Long note wraps at words",
              new FieldRow("Notes", "Recovery codes are in the safe. Call the bank before travelling abroad, "
                                    "and renew the card in March."));
    const auto images = sheet.shootBoth("item-widgets");
    // The test itself asks just for a picture that exists; whether the rows look right is for the
    // viewer of the gallery.
    EXPECT_FALSE(images[0].isNull());
}

} // namespace
} // namespace quiventra
