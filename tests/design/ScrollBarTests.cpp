/*
 * Checks the scroll bar in three steps: the look and the knob's geometry as plain functions of
 * GlassScrollBarStyle, a live scroll area whose GlassScrollBarFader shows and hides the bar, and a
 * gallery sheet of the four states. The live tests work out where the knob should be from the same
 * geometry functions and read the rendered pixel there. Time is moved by hand through
 * test::glassTimers(), so the hiding delay is checked to the millisecond without waiting.
 */
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassScrollBarFader.h"
#include "App/design/GlassStyle.h"
#include "App/design/GlassText.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/design/WidgetSheet.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

const GlassEnvironment dark{ColorScheme::dark, false, false, std::nullopt};
const GlassEnvironment light{};
// The light scheme with increased contrast; `light` above is the default environment without it.
const GlassEnvironment contrast{ColorScheme::light, true, false, std::nullopt};

TEST(GlassScrollBarLook, IsTheSecondaryTextColourAtLowOpacityShownOnlyWhenScrollingHeldOrHovered) {
    struct Case {
        ScrollBarState state;
        double opacity, contrastOpacity, thickness;
    };
    // The state reads shown, hovered, pressed. A bar not shown has opacity 0, hovering widens the
    // knob from 6 to 8, and a pressed knob looks the same with or without the pointer over it, as
    // happens when a drag strays off the bar.
    const Case cases[] = {
        {{false, false, false}, 0, 0, 6},   {{true, false, false}, 0.35, 0.55, 6},
        {{true, true, false}, 0.5, 0.7, 8}, {{true, true, true}, 0.6, 0.8, 8},
        {{true, false, true}, 0.6, 0.8, 8},
    };
    for (const Case& c : cases) {
        for (const GlassEnvironment& environment : {dark, light}) {
            const GlassScrollBarLook look = GlassScrollBarStyle::resolve(c.state, environment);
            EXPECT_EQ(look.knob, Glass::withOpacity(Glass::color(GlassToken::t2, environment), c.opacity));
            EXPECT_DOUBLE_EQ(look.thickness, c.thickness);
        }
        // Under increased contrast just the alpha is compared, with a small tolerance because a
        // colour's alpha is stored in steps.
        EXPECT_NEAR(GlassScrollBarStyle::resolve(c.state, contrast).knob.alphaF(), c.contrastOpacity, 0.01);
    }
}

TEST(GlassScrollBarLook, TheKnobShowsThePageShareOfTheContentAndKeepsItsShortestLength) {
    const QRectF bar(0, 0, 12, 400);
    // A page of 100 in a range of 0 to 300: a quarter of the bar, moving from the top to the bottom.
    EXPECT_EQ(GlassScrollBarStyle::knobTrack(bar, Qt::Vertical, 0, 300, 100, 0), QRectF(0, 0, 12, 100));
    // The length is 400 * 100 / (300 + 100) = 100, which leaves 300 to travel. The value 150 is
    // half of the range, so the knob starts at 150.
    EXPECT_EQ(GlassScrollBarStyle::knobTrack(bar, Qt::Vertical, 0, 300, 100, 150), QRectF(0, 150, 12, 100));
    EXPECT_EQ(GlassScrollBarStyle::knobTrack(bar, Qt::Vertical, 0, 300, 100, 300), QRectF(0, 300, 12, 100));
    // The true share would be 400 * 10 / 100010, about 0.04, too short to see or grab, so the
    // minimum length takes over.
    EXPECT_EQ(GlassScrollBarStyle::knobTrack(bar, Qt::Vertical, 0, 100000, 10, 0).height(),
              GlassScrollBarStyle::minimumKnobLength);
    // The same sum lengthwise: 200 * 100 / (100 + 100) = 100, and at the maximum the knob ends at
    // the bar's right end.
    EXPECT_EQ(GlassScrollBarStyle::knobTrack(QRectF(0, 0, 200, 12), Qt::Horizontal, 0, 100, 100, 100),
              QRectF(100, 0, 100, 12));
    // Painted at the outer edge, inset from it and from the ends.
    EXPECT_EQ(GlassScrollBarStyle::knobShape(QRectF(0, 150, 12, 100), Qt::Vertical, 6),
              QRectF(4, 152, 6, 96));
    // The inset is 2, so a thickness of 8 in a bar 12 high starts at 12 - 2 - 8 = 2 and the length
    // falls from 100 to 96. In the upright case above, 12 - 2 - 6 gives 4.
    EXPECT_EQ(GlassScrollBarStyle::knobShape(QRectF(100, 0, 100, 12), Qt::Horizontal, 8),
              QRectF(102, 2, 96, 8));
}

// A scroll area of forty lines, as every screen makes one: the application's style dresses its bar.
class ScrollingList : public ::testing::Test {
protected:
    // Forty lines in a height of 200 make the content taller than the view. Showing the area and
    // running its events gives the bar its range, which the tests need from the start.
    ScrollingList() {
        area.resize(260, 200);
        auto* lines = new QWidget;
        auto* column = new QVBoxLayout(lines);
        for (int i = 1; i <= 40; ++i)
            column->addWidget(new GlassText(QStringLiteral("Line %1").arg(i),
                                            GlassFonts::sans(TextStyle::body), GlassToken::t1));
        area.setWidget(lines);
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.show();
        QApplication::processEvents();
    }

    QScrollBar* bar() const { return area.verticalScrollBar(); }
    GlassScrollBarFader* fader() const { return GlassScrollBarFader::of(bar()); }
    // The knob's middle, in the area's coordinates.
    QPointF knobMiddle() const {
        // Built from the bar's present range, value and thickness, so the point follows the knob
        // when a test scrolls or hovers.
        const QRectF track =
            GlassScrollBarStyle::knobTrack(bar()->rect(), Qt::Vertical, bar()->minimum(), bar()->maximum(),
                                           bar()->pageStep(), bar()->value());
        const QRectF knob =
            GlassScrollBarStyle::knobShape(track, Qt::Vertical, fader()->currentLook().thickness);
        // The shape is in the bar's own coordinates; adding the bar's origin moves it into those
        // of the area, which is what gets rendered.
        return QPointF(bar()->mapTo(&area, QPoint(0, 0))) + knob.center();
    }
    // The pixel at the knob's middle, and the content's background beside the bar on its row.
    std::pair<QColor, QColor> knobAndBackground() {
        const QImage image = test::Gallery::render(area, ColorScheme::light, Qt::white);
        return {test::pixelAt(image, knobMiddle()), test::pixelAt(image, knobMiddle() - QPointF(30, 0))};
    }

    QScrollArea area;
};

TEST_F(ScrollingList, TheThinBarLiesOverTheContentsEdgeAndShowsOnlyWhileScrolling) {
    ASSERT_TRUE(fader());
    EXPECT_EQ(bar()->width(), GlassScrollBarStyle::extent);
    EXPECT_EQ(area.viewport()->width(), area.width()); // the content keeps the whole width
    EXPECT_FALSE(fader()->state().shown);
    // At rest the pixel where the knob would be equals the background exactly: the bar is still
    // there but paints nothing.
    auto [knob, background] = knobAndBackground();
    EXPECT_EQ(knob, background);

    // A value set by the program counts as scrolling too, so no wheel event is needed.
    bar()->setValue(120);
    EXPECT_TRUE(fader()->state().shown);
    EXPECT_TRUE(fader()->isHideScheduled());
    std::tie(knob, background) = knobAndBackground();
    // 0.35 is the opacity for a bar shown but neither hovered nor held, laid over the background
    // pixel from the same picture.
    const QColor ink = Glass::withOpacity(Glass::color(GlassToken::t2, light), 0.35);
    EXPECT_TRUE(test::colorsNear(knob, test::over(ink, background), 3)) << test::describe(knob).toStdString();

    // A moment after the last scroll it is gone again.
    const auto justBefore = std::chrono::milliseconds(GlassScrollBarFader::hideDelayMs - 1);
    // Scrolling again starts the delay anew: the bar must last until one millisecond before the
    // full delay after this call, and be gone at the full delay.
    bar()->setValue(130);
    test::glassTimers().advance(justBefore);
    EXPECT_TRUE(fader()->state().shown);
    test::glassTimers().advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(fader()->state().shown);
    EXPECT_FALSE(fader()->isHideScheduled());
    std::tie(knob, background) = knobAndBackground();
    EXPECT_EQ(knob, background);
}

TEST_F(ScrollingList, ThePointerOnTheBarShowsItWiderUntilAMomentAfterItLeaves) {
    // The event is sent straight to the bar, so the result does not hang on where the real pointer
    // is.
    QEnterEvent enter(QPointF(6, 6), QPointF(6, 6), QPointF(6, 6));
    QApplication::sendEvent(bar(), &enter);
    EXPECT_EQ(fader()->state(), (ScrollBarState{true, true, false}));
    EXPECT_DOUBLE_EQ(fader()->currentLook().thickness, 8);
    // knobMiddle() is in the area's coordinates, so the bar's origin is taken off again to get the
    // point that mousePress expects.
    QTest::mousePress(bar(), Qt::LeftButton, {}, knobMiddle().toPoint() - bar()->mapTo(&area, QPoint(0, 0)));
    EXPECT_TRUE(fader()->state().pressed);
    QTest::mouseRelease(bar(), Qt::LeftButton, {},
                        knobMiddle().toPoint() - bar()->mapTo(&area, QPoint(0, 0)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar(), &leave);
    // The pointer's leaving ends the hovered look at once, while the bar itself stays shown until
    // the scheduled hiding.
    EXPECT_EQ(fader()->state(), (ScrollBarState{true, false, false}));
    EXPECT_TRUE(fader()->isHideScheduled());
    test::glassTimers().advance(std::chrono::milliseconds(GlassScrollBarFader::hideDelayMs));
    EXPECT_FALSE(fader()->state().shown);
}

// A bar told to stay shows for as long as its content is taller than its view, at rest too, in the
// thin look of the others; once the content fits it goes.
TEST_F(ScrollingList, ABarThatStaysShowsWhileTheContentIsTallerThanItsView) {
    GlassScrollBarFader::showWhileScrollable(bar());
    EXPECT_EQ(fader()->state(), (ScrollBarState{true, false, false}));
    // Time passes without any scrolling, yet the bar stays, unlike the bar in the tests above.
    test::glassTimers().advance(std::chrono::seconds(5));
    EXPECT_TRUE(fader()->state().shown);
    EXPECT_DOUBLE_EQ(fader()->currentLook().thickness, 6);
    auto [knob, background] = knobAndBackground();
    EXPECT_NE(knob, background);

    // At a height of 2000 the forty lines fit. The assertion on the maximum confirms this first,
    // since the hiding below would otherwise prove nothing.
    area.resize(260, 2000);
    QApplication::processEvents();
    ASSERT_EQ(bar()->maximum(), 0);
    EXPECT_FALSE(fader()->state().shown);
    // Made small again, the area gets its bar back without a second call: the setting outlasts a
    // time with nothing to scroll.
    area.resize(260, 200);
    QApplication::processEvents();
    EXPECT_TRUE(fader()->state().shown);
}

TEST(ScrollBarGallery, HiddenScrollingHoveredAndHeldInBothSchemes) {
    test::WidgetSheet sheet(520);
    auto* row = sheet.add("Scroll bars: at rest (hidden), scrolling, hovered, held", new QWidget);
    auto* areas = new QHBoxLayout(row);
    areas->setContentsMargins(0, 0, 0, 0);
    QList<QScrollBar*> bars;
    for (int i = 0; i < 4; ++i) {
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setFixedSize(100, 160);
        area->viewport()->setAutoFillBackground(false);
        auto* lines = new QWidget;
        auto* column = new QVBoxLayout(lines);
        for (int line = 1; line <= 30; ++line)
            column->addWidget(new GlassText(QStringLiteral("Row %1").arg(line),
                                            GlassFonts::sans(TextStyle::body), GlassToken::t1));
        area->setWidget(lines);
        lines->setAutoFillBackground(false); // the panel shows through, as in the glass forms
        areas->addWidget(area);
        bars.append(area->verticalScrollBar());
    }
    // Laid out first, so that the bars have their ranges.
    test::Gallery::render(sheet, ColorScheme::light);
    // Bar 0 is left alone as the one at rest. Bars 1 to 3 are scrolled, 2 and 3 are hovered as
    // well, and 3 is held.
    for (int i = 1; i < 4; ++i)
        bars[i]->setValue(200);
    QEnterEvent enter(QPointF(6, 6), QPointF(6, 6), QPointF(6, 6));
    QApplication::sendEvent(bars[2], &enter);
    QApplication::sendEvent(bars[3], &enter);
    // Holds the knob without a mouse press, so it needs no position and stays down while both
    // pictures are taken.
    bars[3]->setSliderDown(true);
    const auto images = sheet.shootBoth("scroll-bars");
    // The two pictures must differ, which shows that the scheme reached the rendering; the states
    // are left to the viewer.
    EXPECT_NE(images[0], images[1]);
}

} // namespace
} // namespace quiventra
