/*
 * Checks small views in three ways: resolved looks as numbers and colours, laid-out widgets by
 * their geometry, and rendered ones by their pixels. The look tests need no widget at all. A
 * geometry is right only once the layout has run, so the tests that measure one show the window
 * and let events run first. The last test puts the views together on one sheet and shoots it in
 * both schemes.
 */
#include "App/design/BrandMark.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassField.h"
#include "App/design/GlassIconChip.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassText.h"
#include "App/design/InputField.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/design/WidgetSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// The values are, in order, the scheme, increased contrast, reduce transparency and the trim
// colour. A default-made environment serves as the light one.
const GlassEnvironment dark{ColorScheme::dark, false, false, TrimColor::fromHex("#2563eb")};
const GlassEnvironment light{};

TEST(IconChipLook, ScalesWithItsSide) {
    // Three of the values are shares of the side: 0.3 × 32 = 9.6 for the corner, 0.44 × 32 = 14.08
    // for the monogram and 0.42 × 32 = 13.44 for the symbol.
    const GlassIconChipLook look = GlassIconChipLook::resolve(32, false, light);
    EXPECT_DOUBLE_EQ(look.cornerRadius, 9.6);
    EXPECT_DOUBLE_EQ(look.monogramSize, 14.08);
    EXPECT_DOUBLE_EQ(look.symbolSize, 13.44);
    EXPECT_DOUBLE_EQ(look.strokeWidth, 0.5);
}

TEST(IconChipLook, EmphasisGivesAnEvenAccentTintWithAccentContent) {
    for (const GlassEnvironment& environment : {dark, light}) {
        const GlassIconChipLook plain = GlassIconChipLook::resolve(34, false, environment);
        EXPECT_EQ(plain.fillTop, Glass::color(GlassToken::chipFill, environment));
        EXPECT_EQ(plain.fillBottom, Glass::color(GlassToken::fieldFill, environment));
        EXPECT_EQ(plain.monogramColor, Glass::color(GlassToken::t1, environment));
        EXPECT_EQ(plain.symbolColor, Glass::color(GlassToken::t2, environment));
        // A plain chip runs from chipFill at the top to fieldFill at the bottom; emphasis uses
        // accentSoft at both ends, which is what makes the tint even. The stroke is the line
        // token, not an accent one.
        const GlassIconChipLook emphasized = GlassIconChipLook::resolve(34, true, environment);
        EXPECT_EQ(emphasized.fillTop, Glass::color(GlassToken::accentSoft, environment));
        EXPECT_EQ(emphasized.fillBottom, emphasized.fillTop);
        EXPECT_EQ(emphasized.monogramColor, Glass::color(GlassToken::accentText, environment));
        EXPECT_EQ(emphasized.symbolColor, Glass::color(GlassToken::accentText, environment));
        EXPECT_EQ(emphasized.stroke, Glass::color(GlassToken::line, environment));
    }
}

TEST(IconChip, AnEmptyMonogramDrawsTheSymbolAsWithoutOne) {
    // An empty string and nullopt are different values of the optional, so code that asks merely
    // whether a monogram is there would draw no content for the first.
    GlassIconChip empty("key", QString(), 40), none("key", std::nullopt, 40), letters("key", "AB", 40);
    // No layout sizes these chips, and pictures of different sizes would compare unequal.
    for (GlassIconChip* chip : {&empty, &none, &letters})
        chip->resize(40, 40);
    const QImage withEmpty = test::Gallery::render(empty, ColorScheme::dark);
    EXPECT_EQ(withEmpty, test::Gallery::render(none, ColorScheme::dark));
    // Guards the comparison above: two blank pictures would be equal too.
    EXPECT_NE(withEmpty, test::Gallery::render(letters, ColorScheme::dark));
    EXPECT_EQ(empty.sizeHint(), QSize(40, 40));
}

TEST(EmptyState, StacksDiscTitleAndActionsTwelveApartWithEightMoreAboveTheActions) {
    auto* actions = new GlassButton("Add Item", GlassButton::Kind::primary, true);
    // The button goes in without a parent; the state puts it in a holder of its own, which the
    // geometry below reads through parentWidget().
    GlassEmptyState state("rectangle.on.rectangle", "No Item Selected", std::nullopt, actions);
    state.resize(500, 400);
    state.show();
    QApplication::processEvents();
    EXPECT_EQ(state.messageText(), nullptr);
    const QRect title = state.titleText()->geometry();
    // Item 0 of the layout is not the disc. widget() gives null for a layout item that holds no
    // widget, so the test stops at the ASSERT below instead of crashing if the order changes to
    // such an item.
    const QWidget* disc = state.layout()->itemAt(1)->widget();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->height(), 52 + 4);
    // QRect::bottom() is top + height - 1, hence the extra 1: a disc at 100 with a height of 56
    // has its bottom() at 155, and a title at 168 gives 168 - 155 - 1 = 12.
    EXPECT_EQ(title.top() - disc->geometry().bottom() - 1, 12);
    const QRect buttons = actions->parentWidget()->geometry();
    EXPECT_EQ(buttons.top() - title.bottom() - 1, 12);
    // The eight more are inside the holder, so from title to button it is 12 + 8 = 20.
    EXPECT_EQ(actions->geometry().top(), 8);
    // Centred both ways in the room it is given.
    EXPECT_NEAR(title.center().x(), 250, 1);
    // Half of the height of 400 is 200. bottom() is one short of the real edge and shifts the mean
    // by 0.5; the rest of the 1.5 allows for rounding.
    EXPECT_NEAR((disc->geometry().top() + buttons.bottom()) / 2.0, 200, 1.5);
}

TEST(EmptyState, ALongMessageWrapsWithinThreeHundredPointsAndGrows) {
    const QString message = "Your vault has no items yet. Press the plus button or Ctrl+N to add a login, a "
                            "secure note, a card or an identity, and it will show here.";
    GlassEmptyState state("tray", "Nothing Here", message);
    state.resize(700, 500);
    state.show();
    QApplication::processEvents();
    GlassText* text = state.messageText();
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->width(), 300);
    // A lower bound as well, since a text squeezed into a narrow column would also keep within
    // 300.
    EXPECT_GE(text->width(), 280);
    // The wrapped text must get the height its width calls for, or its last lines would be cut
    // off.
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
    EXPECT_GT(text->height(), 3 * QFontMetrics(text->font()).height());
    EXPECT_EQ(text->accessibleName(), message);
}

TEST(LoadingRow, StretchesAcrossItsContainerAndReadsAsItsText) {
    QWidget box;
    auto* layout = new QHBoxLayout(&box);
    // Without margins the full 480 of the box is there for the row, so its width shows whether it
    // stretches.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new GlassLoadingRow("Loading devices…");
    layout->addWidget(row);
    box.resize(480, 60);
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(row->width(), 480);
    EXPECT_EQ(row->accessibleName(), "Loading devices…");
    // At least 16 of content with 8 above and 8 below, 32 in all.
    EXPECT_GE(row->sizeHint().height(), 16 + 2 * 8);
}

TEST(SectionLabel, ShowsItsTextUpperCasedAndIsAnnouncedAsAHeadingNamedByTheTextAsGiven) {
    GlassSectionLabel label("general");
    const QFontMetricsF metrics(label.font());
    // The metrics come from the label's own font, letter spacing included. The hint is in whole
    // pixels, so a fraction is rounded up and the last letter keeps its room.
    EXPECT_EQ(label.sizeHint().width(), std::ceil(metrics.horizontalAdvance("GENERAL")));
    // Qt keeps letter spacing in steps of 1/64, so 1.6 may read back as 102 / 64 = 1.59375.
    EXPECT_NEAR(label.font().letterSpacing(), 1.6, 1 / 64.0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), "general");
}

TEST(BrandMarkLookTests, ScalesTheCornerAndTheWideShadowButNotTheRim) {
    // For a side of 60 the corner is 0.225 × 60 = 13.5, the wide shadow's blur 0.2 × 60 = 12 and
    // its offset 0.12 × 60 = 7.2. The rim is 0.75 at 60 and at 120 alike.
    const BrandMarkLook look = BrandMarkLook::resolve(60);
    EXPECT_DOUBLE_EQ(look.cornerRadius, 13.5);
    EXPECT_DOUBLE_EQ(look.rimWidth, 0.75);
    ASSERT_EQ(look.shadows.size(), 2);
    EXPECT_DOUBLE_EQ(look.shadows[0].blur, 12);
    EXPECT_DOUBLE_EQ(look.shadows[0].offset.y(), 7.2);
    // The tolerance is just over half a step of an 8 bit channel, 0.5 / 255 = 0.00196, so an alpha
    // rounded to 8 bits still passes.
    EXPECT_NEAR(look.shadows[0].color.alphaF(), 0.32, 0.002);
    EXPECT_DOUBLE_EQ(look.shadows[1].blur, 1);
    EXPECT_EQ(look.shadows[1].offset, QPointF(0, 1));
    EXPECT_NEAR(look.shadows[1].color.alphaF(), 0.22, 0.002);
    EXPECT_DOUBLE_EQ(BrandMarkLook::resolve(120).rimWidth, 0.75);
    // The rim fades from the top-leading corner to the bottom-trailing one.
    EXPECT_GT(look.rim.front().second.alphaF(), look.rim[1].second.alphaF());
    EXPECT_GT(look.rim[1].second.alphaF(), look.rim.back().second.alphaF());
}

TEST(BrandMarkTests, DrawsTheLogoCutToItsCornersInBothSchemes) {
    ASSERT_TRUE(BrandMark::picture().isValid()) << "BrandIcon.svg is missing from the resource folder";
    QWidget holder;
    holder.resize(100, 100);
    auto* mark = new BrandMark(60, &holder);
    // The tile of 60 covers x 20 to 80 and y 10 to 70 of the holder. The points read below follow
    // from that: (20.5, 10.5) is in its corner, (24, 50) just inside its left edge and (50, 74) 4
    // below its bottom.
    mark->move(20, 10);
    const QImage darkImage = test::Gallery::render(holder, ColorScheme::dark, Qt::white);
    const QImage lightImage = test::Gallery::render(holder, ColorScheme::light, Qt::white);
    EXPECT_EQ(darkImage, lightImage); // the tile follows neither scheme nor trim
    // Outside the rounded corner the white shows (under a trace of shadow); inside, the dark logo.
    EXPECT_GT(test::pixelAt(darkImage, {20.5, 10.5}).lightness(), 200);
    EXPECT_LT(test::pixelAt(darkImage, {24, 50}).lightness(), 90);
    // The wide shadow reaches below the tile.
    EXPECT_LT(test::pixelAt(darkImage, {50, 74}).lightness(), 250);
}

TEST(InputFieldTests, CaptionsAFieldWhoseRingFollowsFocusGivenByTheScreen) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    // An InputField is a layout, not a widget: its caption and field become children of the window
    // when it is added to the window's column.
    auto* email = new InputField("EMAIL", new GlassField);
    auto* password = new InputField("MASTER PASSWORD", new GlassField);
    column->addLayout(email);
    column->addLayout(password);
    window.resize(320, 200);
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in the active window, so the setFocus() calls below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(email->caption()->text(), "EMAIL");
    EXPECT_EQ(email->field()->geometry().top() - email->caption()->geometry().bottom() - 1, 8);
    EXPECT_EQ(email->caption()->x() - email->field()->x(), 2);
    email->field()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(email->field()->isFocusedLook());
    // Focus that moves on must also clear the look of the field it leaves, so both fields are
    // asked afterwards.
    password->field()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(email->field()->isFocusedLook());
    EXPECT_TRUE(password->field()->isFocusedLook());
    // A layout paints nothing itself that could be hidden; the call has to reach both the caption
    // and the field.
    password->setVisible(false);
    EXPECT_FALSE(password->caption()->isVisible());
    EXPECT_FALSE(password->field()->isVisible());
}

TEST(SmallViewGallery, ChipsEmptyStatesLoadingRowsBrandMarksAndInputFields) {
    test::WidgetSheet sheet(460);
    // add() hands back the view it was given, so the view can still be filled or sized once it is
    // on the sheet.
    auto* chips = sheet.add("Icon chips: symbol, monogram, emphasized, 24 / 34 / 44", new QWidget);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(new GlassIconChip("key", std::nullopt, 24));
    chipRow->addWidget(new GlassIconChip("key", std::nullopt, 34));
    chipRow->addWidget(new GlassIconChip("creditcard", std::nullopt, 44));
    chipRow->addWidget(new GlassIconChip("key", "G", 34));
    chipRow->addWidget(new GlassIconChip("key", "SS", 44));
    chipRow->addWidget(new GlassIconChip("folder", std::nullopt, 34, true));
    chipRow->addWidget(new GlassIconChip("key", "Q", 34, true));
    chipRow->addStretch(1);
    auto* brands = sheet.add("Brand mark 36 / 60", new QWidget);
    auto* brandRow = new QHBoxLayout(brands);
    // The wide shadow reaches below the tiles; 36 at the bottom against 4 at the top leaves it
    // room.
    brandRow->setContentsMargins(0, 4, 0, 36);
    brandRow->setSpacing(24);
    brandRow->addWidget(new BrandMark(36));
    brandRow->addWidget(new BrandMark(60));
    brandRow->addStretch(1);
    auto* fields = sheet.add("Input fields", new QWidget);
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(4, 4, 4, 4);
    auto* email = new GlassField;
    email->setPlaceholderText("you@example.com");
    fieldColumn->addLayout(new InputField("EMAIL", email));
    auto* password = new GlassField;
    password->setEchoMode(QLineEdit::Password);
    password->setText("correct horse");
    fieldColumn->addLayout(new InputField("MASTER PASSWORD", password));
    sheet.add("Loading row", new GlassLoadingRow("Loading devices…"));
    auto* empty = sheet.add("Empty state", new GlassEmptyState("rectangle.on.rectangle", "No Item Selected",
                                                               "Select an item to see its details."));
    empty->setMinimumHeight(200);
    auto* withActions = sheet.add(
        "Empty state with actions",
        new GlassEmptyState("tray", "No Items", "Press Ctrl+N to add your first item, or import them later.",
                            new GlassButton("New Item", GlassButton::Kind::primary, true)));
    withActions->setMinimumHeight(240);

    // Holds one picture for each scheme. Two equal ones would mean that the sheet ignored the
    // scheme; finer points of the look are not asserted here.
    const auto images = sheet.shootBoth("small-views");
    EXPECT_FALSE(images[0].isNull());
    EXPECT_NE(images[0], images[1]);
}

} // namespace
} // namespace quiventra
