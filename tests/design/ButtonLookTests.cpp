/*
 * Pins the colours, glow, scale and opacity that the button styles resolve from kind, state and
 * environment, and the sizes that the widgets take. Looks are compared as plain values without
 * drawing anything. Expected colours are fetched from Glass by token, so a changed palette leaves
 * the tables valid while a changed choice of token fails them. The size tests build real widgets,
 * and the stretching test renders a row so that its layout takes effect.
 */
#include "App/design/FormActionButton.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassIconButtonStyle.h"
#include "tests/design/GlassTestSupport.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

using Kind = GlassButtonStyle::Kind;

const GlassEnvironment darkStandard{ColorScheme::dark, false, false, std::nullopt};
// The second field is increased contrast. With it the secondary button's stroke uses the
// borderStrong token and doubles in width from 0.5 to 1.
const GlassEnvironment lightContrast{ColorScheme::light, true, false, std::nullopt};

QColor token(GlassToken t, const GlassEnvironment& environment = darkStandard) {
    return Glass::color(t, environment);
}

// The flags are enabled, hovered and pressed, in that order. The pressed state also sets hovered,
// as a mouse press does, and the ghost row with {true, false, true} covers a press without the
// pointer.
constexpr ButtonState rest{true, false, false}, hovering{true, true, false}, pressed{true, true, true},
    disabled{false, false, false};

struct LookCase {
    const char* name;
    Kind kind;
    ButtonState state;
    GlassEnvironment environment;
    GlassButtonLook expected;
};

// Moves the stroke width to the end and defaults it to 0.5, so the increased-contrast row is the
// one that has to state it.
GlassButtonLook look(QColor fill, QColor foreground, std::optional<QColor> stroke, bool highlight,
                     QColor glow, double glowRadius, double scale, double opacity, double strokeWidth = 0.5) {
    return {fill, foreground, stroke, strokeWidth, highlight, glow, glowRadius, scale, opacity};
}

TEST(GlassButtonStyleTests, EachKindLooksAsItsStateSays) {
    const QColor clear = Qt::transparent;
    const QColor danger = token(GlassToken::danger);
    // The numbers follow the state flags separately. Hover sets the glow radius, 12 with the
    // pointer and 9 without, even where the glow is transparent. A press sets the scale to 0.985.
    // Disabling halves the opacity, except for primary, which stays at 1 and switches to muted
    // colours instead. For danger, a press doubles the fill's opacity from 0.14 to 0.28 while the
    // stroke stays at 0.42.
    const LookCase cases[] = {
        {"primary at rest", Kind::primary, rest, darkStandard,
         look(token(GlassToken::accent), token(GlassToken::onAccent), std::nullopt, true,
              token(GlassToken::accentGlow), 9, 1, 1)},
        {"primary hovering keeps its fill and widens the glow", Kind::primary, hovering, darkStandard,
         look(token(GlassToken::accent), token(GlassToken::onAccent), std::nullopt, true,
              token(GlassToken::accentGlow), 12, 1, 1)},
        {"primary pressed", Kind::primary, pressed, darkStandard,
         look(token(GlassToken::accentPressed), token(GlassToken::onAccent), std::nullopt, true, clear, 12,
              0.985, 1)},
        {"primary disabled shows its own colours at full opacity", Kind::primary, disabled, darkStandard,
         look(token(GlassToken::chipFill), token(GlassToken::t4), token(GlassToken::line), false, clear, 9, 1,
              1)},
        {"secondary at rest", Kind::secondary, rest, darkStandard,
         look(token(GlassToken::chipFill), token(GlassToken::t1), token(GlassToken::line), false, clear, 9, 1,
              1)},
        {"secondary hovering", Kind::secondary, hovering, darkStandard,
         look(token(GlassToken::active), token(GlassToken::t1), token(GlassToken::lineStrong), false, clear,
              12, 1, 1)},
        {"secondary disabled is the enabled look at half opacity", Kind::secondary, disabled, darkStandard,
         look(token(GlassToken::chipFill), token(GlassToken::t1), token(GlassToken::line), false, clear, 9, 1,
              0.5)},
        {"secondary under increased contrast", Kind::secondary, hovering, lightContrast,
         look(token(GlassToken::active, lightContrast), token(GlassToken::t1, lightContrast),
              token(GlassToken::borderStrong, lightContrast), false, clear, 12, 1, 1, 1)},
        {"ghost at rest draws only its label", Kind::ghost, rest, darkStandard,
         look(clear, token(GlassToken::t2), std::nullopt, false, clear, 9, 1, 1)},
        {"ghost hovering", Kind::ghost, hovering, darkStandard,
         look(token(GlassToken::hover), token(GlassToken::t1), std::nullopt, false, clear, 12, 1, 1)},
        {"ghost pressed without the pointer keeps its text colour",
         Kind::ghost,
         {true, false, true},
         darkStandard,
         look(token(GlassToken::active), token(GlassToken::t2), std::nullopt, false, clear, 9, 0.985, 1)},
        {"danger at rest", Kind::danger, rest, darkStandard,
         look(Glass::withOpacity(danger, 0.14), token(GlassToken::dangerText),
              Glass::withOpacity(danger, 0.42), false, clear, 9, 1, 1)},
        {"danger pressed", Kind::danger, pressed, darkStandard,
         look(Glass::withOpacity(danger, 0.28), token(GlassToken::dangerText),
              Glass::withOpacity(danger, 0.42), false, clear, 12, 0.985, 1)},
        {"danger disabled", Kind::danger, disabled, darkStandard,
         look(Glass::withOpacity(danger, 0.14), token(GlassToken::dangerText),
              Glass::withOpacity(danger, 0.42), false, clear, 9, 1, 0.5)},
    };
    for (const LookCase& c : cases)
        EXPECT_EQ(GlassButtonStyle::resolve(c.kind, c.state, c.environment), c.expected) << c.name;
}

TEST(GlassButtonStyleTests, FormButtonsAreCompactDangerWhenDestructiveAndSecondaryOtherwise) {
    EXPECT_EQ(GlassFormButtonStyle::kind(true), Kind::danger);
    EXPECT_EQ(GlassFormButtonStyle::kind(false), Kind::secondary);
    // formButton returns a widget without a parent, so the test has to own it and delete it.
    std::unique_ptr<GlassButton> remove(GlassButton::formButton("Delete", true));
    EXPECT_EQ(remove->kind(), Kind::danger);
    EXPECT_GE(remove->sizeHint().height(), 26);
    const FormActionButton action("Copy", "doc.on.doc");
    // With no destructive flag given, the kind falls to secondary.
    EXPECT_EQ(action.kind(), Kind::secondary);
    EXPECT_EQ(action.property("systemImage").toString(), "doc.on.doc");
}

TEST(GlassButtonStyleTests, ButtonsAreAtLeastTheirMinimumHeightAndFullWidthOnesStretch) {
    QWidget row;
    row.resize(400, 60);
    // The layout belongs to the row, and adding the buttons to it makes the row their parent, so
    // the plain new calls need no delete.
    auto* layout = new QHBoxLayout(&row);
    // The two flags ask for the compact height, at least 26 instead of 32, and for the full width.
    auto* compact = new GlassButton("Save", Kind::primary, true, true);
    auto* regular = new GlassButton("Cancel", Kind::ghost);
    layout->addWidget(compact);
    layout->addWidget(regular);
    test::Gallery::render(row, ColorScheme::light);
    // Sizes are read after render, once the layout has placed the buttons.
    EXPECT_GE(compact->height(), 26);
    EXPECT_GE(regular->height(), 32);
    // Of the 400 available, the regular button keeps its size hint and the stretching one takes
    // the rest, so it must get more than half.
    EXPECT_GT(compact->width(), 200);
    EXPECT_EQ(regular->width(), regular->sizeHint().width());
}

TEST(GlassIconButtonTests, TheSquareScalesWithItsSize) {
    // Without a size the side is 28. The corner radius is 0.32 of the side and the symbol 0.46: 28
    // gives 8.96 and 12.88, and 22 gives 7.04 and 10.12. These products are not exact in binary,
    // hence the tolerance.
    EXPECT_DOUBLE_EQ(GlassIconButtonStyle::side(std::nullopt), 28);
    EXPECT_NEAR(GlassIconButtonStyle::cornerRadius(std::nullopt), 8.96, 1e-9);
    EXPECT_NEAR(GlassIconButtonStyle::symbolSize(std::nullopt), 12.88, 1e-9);
    EXPECT_NEAR(GlassIconButtonStyle::cornerRadius(22), 7.04, 1e-9);
    EXPECT_NEAR(GlassIconButtonStyle::symbolSize(22), 10.12, 1e-9);
    EXPECT_EQ(GlassIconButton("eye").sizeHint(), QSize(28, 28));
    EXPECT_EQ(GlassIconButton("eye", false, 22).sizeHint(), QSize(22, 22));
}

TEST(GlassIconButtonTests, ItsLookFollowsHoverPressAndOutline) {
    const QColor clear = Qt::transparent;
    // Fixes the environment, so the calls below vary in outline and state alone.
    const auto resolve = [](bool outlined, ButtonState state) {
        return GlassIconButtonStyle::resolve(outlined, state, darkStandard);
    };
    EXPECT_EQ(resolve(false, rest), (GlassIconButtonLook{clear, token(GlassToken::t2), std::nullopt, 1, 1}));
    EXPECT_EQ(resolve(true, rest), (GlassIconButtonLook{token(GlassToken::chipFill), token(GlassToken::t2),
                                                        token(GlassToken::line), 1, 1}));
    // Hovering gives even a button without an outline a stroke, and in the stronger line token. At
    // rest the outline flag decides whether there is a stroke.
    EXPECT_EQ(resolve(false, hovering), (GlassIconButtonLook{token(GlassToken::hover), token(GlassToken::t1),
                                                             token(GlassToken::lineStrong), 1, 1}));
    // A press shrinks the icon button to 0.96, further than the 0.985 of the text buttons.
    EXPECT_EQ(resolve(false, pressed), (GlassIconButtonLook{token(GlassToken::active), token(GlassToken::t1),
                                                            token(GlassToken::lineStrong), 0.96, 1}));
    EXPECT_DOUBLE_EQ(resolve(true, disabled).opacity, 0.4);
    // Increased contrast leaves the icon button as it is.
    EXPECT_EQ(GlassIconButtonStyle::resolve(true, rest, lightContrast).stroke,
              Glass::color(GlassToken::line, lightContrast));
}

} // namespace
} // namespace quiventra
