/*
 * Checks backdrop, panel and shadow on two levels: look values resolved from an environment, and
 * pixels read from painted pictures. The picture helpers keep an appearance in force only while
 * they run, so a test that asks for a current colour afterwards has to set its own. The shadow
 * tests count blurs through ShadowCache, whose state is shared by the whole process, so they clear
 * it first.
 */
#include "App/design/Glass.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassPanel.h"
#include "App/design/ShadowCache.h"
#include "tests/design/GlassTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

GlassEnvironment environment(ColorScheme scheme, bool contrast = false, bool reduce = false) {
    return {scheme, contrast, reduce, std::nullopt};
}

void expectOpacities(const BackdropLook& look, const QList<double>& expected) {
    // ASSERT_EQ returns from this helper only, not from the calling test. It keeps the loop from
    // reading past the last orb.
    ASSERT_EQ(look.orbs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(look.orbs[i].opacity, expected[i], 1e-9) << "orb " << i + 1;
}

TEST(BackdropLookTests, AnOrbIsAnEllipseOfOnePointTwoTimesItsSizeAtItsFractionalPosition) {
    const BackdropLook look = BackdropLook::resolve(false, environment(ColorScheme::dark), false);
    // The centre is at 0.24 × 1000 = 240 and 0.30 × 600 = 180. The size is 1.2 × 520 = 624 by 1.2
    // × 420 = 504, and half of each, 312 and 252, is taken off to reach the top left corner.
    EXPECT_EQ(look.orbs[0].ellipse({1000, 600}), QRectF(240 - 312, 180 - 252, 624, 504));
    // Resizing moves the centres proportionally; the sizes stay.
    const QRectF wide = look.orbs[0].ellipse({2000, 600});
    // 0.24 × 2000 = 480; the height has not changed, so y stays at 180.
    EXPECT_EQ(wide.center(), QPointF(480, 180));
    EXPECT_EQ(wide.size(), QSizeF(624, 504));
}

TEST(BackdropLookTests, AnOpaqueBackdropHasTheFullTableValues) {
    const BackdropLook dark = BackdropLook::resolve(false, environment(ColorScheme::dark), true);
    EXPECT_FALSE(dark.showsEffect);
    EXPECT_FALSE(dark.material.isValid());
    EXPECT_EQ(dark.gradient[0], QColor(14, 14, 17));
    // Seven orbs in the dark scheme, eight in the light one below. The sixth, orbs[5], sits at the
    // same place in both but has its own opacity in each.
    expectOpacities(dark, {0.18, 0.14, 0.10, 0.12, 0.08, 0.60, 0.50});
    const BackdropLook light = BackdropLook::resolve(false, environment(ColorScheme::light), true);
    expectOpacities(light, {0.22, 0.19, 0.14, 0.15, 0.11, 1.00, 0.95, 0.90});
    EXPECT_EQ(light.orbs[7].at, QPointF(0.70, 0.40));
    EXPECT_EQ(light.orbs[5].at, dark.orbs[5].at);
}

TEST(BackdropLookTests, TranslucencyNeedsACompositorAndNoReduceTransparency) {
    // The effect needs the first and the third argument true and reduce transparency off. Each of
    // the three looks compared here breaks one of these conditions, and all must come out the
    // same.
    const BackdropLook opaque = BackdropLook::resolve(false, environment(ColorScheme::dark), true);
    EXPECT_EQ(BackdropLook::resolve(true, environment(ColorScheme::dark, false, true), true), opaque);
    EXPECT_EQ(BackdropLook::resolve(true, environment(ColorScheme::dark), false), opaque);

    const BackdropLook dark = BackdropLook::resolve(true, environment(ColorScheme::dark), true);
    EXPECT_TRUE(dark.showsEffect);
    EXPECT_TRUE(dark.material.isValid());
    EXPECT_NEAR(dark.gradient[1].alphaF(), 0.74, 0.002);
    // Over the effect the first five orbs keep 0.55 of their opaque value, for example 0.18 × 0.55
    // = 0.099. The last two have values of their own: 0.35 and 0.30, where the factor would give
    // 0.33 and 0.275.
    expectOpacities(dark, {0.18 * 0.55, 0.14 * 0.55, 0.10 * 0.55, 0.12 * 0.55, 0.08 * 0.55, 0.35, 0.30});
    const BackdropLook light = BackdropLook::resolve(true, environment(ColorScheme::light), true);
    EXPECT_NEAR(light.gradient[2].alphaF(), 0.6, 0.002);
    EXPECT_NEAR(light.orbs[5].opacity, 0.55, 1e-9);
}

TEST(BackdropLookTests, IncreasedContrastDropsTheOrbs) {
    // The first look is opaque anyway, the second would be translucent; contrast has to take the
    // orbs from both.
    EXPECT_TRUE(BackdropLook::resolve(false, environment(ColorScheme::dark, true), false).orbs.isEmpty());
    EXPECT_TRUE(BackdropLook::resolve(true, environment(ColorScheme::light, true), true).orbs.isEmpty());
}

QImage backdropImage(ColorScheme scheme, Appearance::Values values, const QString& name) {
    // The scheme argument wins over the one in values, so a caller may pass {} for the rest.
    values.scheme = scheme;
    // Must stay in scope until shoot() is done, as the backdrop is painted under it.
    const test::ScopedAppearance appearance(values);
    GlassBackdrop backdrop(false);
    backdrop.resize(1000, 600);
    return test::Gallery::shoot(backdrop, name, scheme);
}

TEST(GlassBackdropPixels, OrbsBrightenTheDarkGradientAtTheirCentresAndVanishUnderIncreasedContrast) {
    const QImage plain = backdropImage(ColorScheme::dark, {}, "backdrop");
    const QImage contrast =
        backdropImage(ColorScheme::dark, {ColorScheme::dark, true, false, false}, "backdrop-contrast");
    // Orb 1 (white, 0.18) lifts the gradient at (240, 180); under contrast the gradient alone shows.
    const QColor lit = test::pixelAt(plain, {240, 180});
    const QColor bare = test::pixelAt(contrast, {240, 180});
    // White at 0.18 over a red of 14 gives 14 + 0.18 × 241, about 57, so a difference of 20 is
    // asked with room to spare.
    EXPECT_GT(lit.red(), bare.red() + 20)
        << test::describe(lit).toStdString() << " over " << test::describe(bare).toStdString();
    EXPECT_EQ(bare.alpha(), 255);
    EXPECT_LE(bare.red(), 14);
    // The black orb 6 darkens its centre below the gradient.
    EXPECT_LT(test::pixelAt(plain, {600, 60}).red(), test::pixelAt(contrast, {600, 60}).red());
}

TEST(GlassBackdropPixels, AReduceTransparencyBackdropIsTheOpaquePictureEvenWithACompositor) {
    const QImage opaque =
        backdropImage(ColorScheme::light, {ColorScheme::light, false, false, true}, "backdrop");
    // The backdrop below is made with true, unlike the reference above; reduce transparency has to
    // overrule that.
    const test::ScopedAppearance appearance({ColorScheme::light, false, true, true});
    GlassBackdrop translucent(true);
    translucent.resize(1000, 600);
    const QImage reduced =
        test::Gallery::shoot(translucent, "backdrop-reduce-transparency", ColorScheme::light);
    EXPECT_EQ(reduced, opaque);
    // With transparency allowed and a compositor, the same backdrop lets the desktop through.
    const test::ScopedAppearance translucentAppearance({ColorScheme::light, false, false, true});
    // The widget is the one painted opaque above, so it has to notice the changed appearance and
    // not reuse that picture.
    EXPECT_LT(test::pixelAt(test::Gallery::render(translucent, ColorScheme::light), {10, 300}).alpha(), 255);
}

TEST(GlassBackdropPixels, TheFirstPictureOfAWindowBeingShownIsPaintedAheadAsItIsOnDemand) {
    const test::ScopedAppearance appearance(ColorScheme::dark);
    QWidget window;
    // Takes the window through a normal show, resize events included, without putting it on the
    // screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // Given no size here: it has to take on the window's 900 by 560 by itself, or the two pictures
    // could not be equal.
    auto* ahead = new GlassBackdrop(false, &window);
    window.resize(900, 560);
    window.show(); // its size arrives first: the picture is begun on a worker
    // Not shown, so its picture is not made before render() asks for it.
    GlassBackdrop onDemand(false);
    onDemand.resize(900, 560);
    EXPECT_EQ(test::Gallery::render(*ahead, ColorScheme::dark),
              test::Gallery::render(onDemand, ColorScheme::dark));
}

TEST(GlassPanelTests, ReduceTransparencyGivesASolidPanelAndContrastAStrongBorder) {
    const PanelLook solid = PanelLook::resolve(environment(ColorScheme::dark, false, true), true);
    EXPECT_TRUE(solid.solid);
    EXPECT_EQ(solid.solidFill, QColor(23, 23, 26));
    EXPECT_EQ(solid.shadows.size(), 3);
    const PanelLook contrast = PanelLook::resolve(environment(ColorScheme::light, true), false);
    EXPECT_FALSE(contrast.solid);
    EXPECT_TRUE(contrast.contrastBorder);
    // The expected colour comes from an environment without contrast: contrast picks the
    // borderStrong token and leaves the token's colour alone.
    EXPECT_EQ(contrast.border, Glass::color(GlassToken::borderStrong, environment(ColorScheme::light)));
    EXPECT_TRUE(contrast.shadows.isEmpty());
    const InnerCardLook card = InnerCardLook::resolve(environment(ColorScheme::dark, true));
    EXPECT_DOUBLE_EQ(card.strokeWidth, 1);
    EXPECT_EQ(card.stroke, Glass::color(GlassToken::borderStrong, environment(ColorScheme::dark)));
}

// A panel of 200 by 100 at (60, 40) in a 320 by 240 window over an opaque white fill.
QImage panelImage(bool shadow, Appearance::Values values, const QString& name) {
    const test::ScopedAppearance appearance(values);
    QWidget window;
    window.resize(320, 240);
    auto* panel = new GlassPanel(22, 16, shadow, &window);
    panel->setGeometry(60, 40, 200, 100);
    return test::Gallery::shoot(window, name, values.scheme, Qt::white);
}

TEST(GlassPanelPixels, ShadowsReachBelowThePanelWithoutMovingItAndASolidPanelIsOpaque) {
    const Appearance::Values light{ColorScheme::light, false, true, false};
    const QImage withShadow = panelImage(true, light, "panel-solid");
    const QImage without = panelImage(false, light, "panel-solid-no-shadow");
    // The panel spans x 60 to 260 and y 40 to 140, so (160, 90) is its middle and (160, 150) lies
    // 10 below its edge.
    EXPECT_EQ(test::pixelAt(withShadow, {160, 90}), QColor(255, 255, 255));
    EXPECT_LT(test::pixelAt(withShadow, {160, 150}).red(), 250);
    // Without the shadow the same point is plain white, so the darkening above comes from the
    // shadow and not from the panel.
    EXPECT_EQ(test::pixelAt(without, {160, 150}), QColor(255, 255, 255));
    const QImage dark = panelImage(true, {ColorScheme::dark, false, true, false}, "panel-solid");
    EXPECT_TRUE(test::colorsNear(test::pixelAt(dark, {160, 90}), QColor(23, 23, 26), 1));
}

TEST(GlassPanelPixels, UnderIncreasedContrastTheEdgeIsAOnePointStrongBorder) {
    // Reduce transparency is on as well, so the border lies over a known solid colour, (23, 23,
    // 26).
    const QImage image = panelImage(false, {ColorScheme::dark, true, true, false}, "panel-contrast");
    // The appearance set in panelImage() ended with that call; Glass::current() needs the dark one
    // again.
    const test::ScopedAppearance appearance(ColorScheme::dark);
    const QColor border = test::over(Glass::current(GlassToken::borderStrong), QColor(23, 23, 26));
    // Row 40 is the panel's first, and row 41 must already be the fill, which makes the border one
    // point thick.
    EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {160, 40}), border, 2))
        << test::describe(test::pixelAt(image, {160, 40})).toStdString();
    EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {160, 41}), QColor(23, 23, 26), 1));
}

TEST(GlassPanelPixels, TheEdgeIsDrawnOverContentThatReachesThePanelsEdge) {
    const test::ScopedAppearance appearance({ColorScheme::dark, true, true, false});
    QWidget window;
    window.resize(320, 240);
    // nullopt takes the place of the 16 in panelImage(), so the content reaches the panel's edge.
    auto* panel = new GlassPanel(22, std::nullopt, false, &window);
    panel->setGeometry(60, 40, 200, 100);
    auto* content = new QWidget;
    // A plain child QWidget paints no background of its own unless told to.
    content->setAutoFillBackground(true);
    QPalette red = content->palette();
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    panel->contentLayout()->addWidget(content);
    const QImage image =
        test::Gallery::shoot(window, "panel-edge-over-content", ColorScheme::dark, Qt::white);
    // Content painted over the edge would leave pure red here instead of the border blended with
    // it.
    const QColor border = test::over(Glass::current(GlassToken::borderStrong), Qt::red);
    EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {160, 40}), border, 2))
        << test::describe(test::pixelAt(image, {160, 40})).toStdString();
    EXPECT_EQ(test::pixelAt(image, {160, 90}), QColor(Qt::red));
}

QImage shadowOf(QSizeF shape, double blur, int* blurs) {
    // Leaves 40 of clear room on every side, more than the 3 × 9 = 27 that the widest blur used
    // here reaches.
    QImage image((shape + QSizeF(80, 80)).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The count runs on from call to call, so the difference is what this call rendered; 0 means
    // that a cached blur was used.
    const int before = ShadowCache::renderCount();
    ShadowCache::paint(painter, QRectF(QPointF(40, 40), shape), 22, {QColor(0, 0, 0, 80), blur, {}});
    *blurs = ShadowCache::renderCount() - before;
    return image;
}

TEST(ShadowCacheTests, LargeShapesOfAnySizeShareOneBlurAndFadeEvenlyAlongTheirEdges) {
    // A matching blur left by an earlier test in the same process would make the first count 0.
    ShadowCache::clear();
    int blurs = 0;
    const QImage first = shadowOf({200, 100}, 7, &blurs);
    EXPECT_EQ(blurs, 1);
    const QImage larger = shadowOf({420, 260}, 7, &blurs);
    EXPECT_EQ(blurs, 0);
    shadowOf({420, 260}, 7, &blurs);
    EXPECT_EQ(blurs, 0);
    // Opaque in the middle, fading to nothing 3 blur radii out, the same all along a straight edge.
    EXPECT_EQ(larger.pixelColor(250, 170).alpha(), 80);
    EXPECT_LE(larger.pixelColor(250, 40 + 260 + 21).alpha(), 1);
    // Rows 290 to 317 cross the bottom edge at 40 + 260 = 300. Columns 120 and 380 are 80 in from
    // the sides, clear of the corners. In the first picture the edge is at 40 + 100 = 140, so row
    // y - 160 is equally far from it.
    for (int y = 290; y < 320; y += 3) {
        const int middle = larger.pixelColor(250, y).alpha();
        EXPECT_NEAR(larger.pixelColor(120, y).alpha(), middle, 1) << y;
        EXPECT_NEAR(larger.pixelColor(380, y).alpha(), middle, 1) << y;
        EXPECT_NEAR(first.pixelColor(140, y - 160).alpha(), middle, 1) << y;
    }
    // Left and right mirror each other.
    for (int x = 20; x < 60; x += 4)
        EXPECT_NEAR(larger.pixelColor(x, 170).alpha(), larger.pixelColor(499 - x, 170).alpha(), 1) << x;
}

TEST(ShadowCacheTests, ASmallShapeHasItsOwnBlurAndAClearShadowDrawsNothing) {
    ShadowCache::clear();
    int blurs = 0;
    const QImage button = shadowOf({90, 30}, 9, &blurs);
    EXPECT_EQ(blurs, 1);
    // This is the middle of the button, 15 from its top and bottom. That is within the 27 the blur
    // reaches, so the alpha need not be the full 80.
    EXPECT_GT(button.pixelColor(85, 55).alpha(), 40);
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShadowCache::paint(painter, {10, 10, 30, 30}, 4, {Qt::transparent, 4, {}});
    // Still the button's one blur: a transparent shadow must not cost another. The count is taken
    // as it stands here, not as a difference, so it relies on having started from 0.
    EXPECT_EQ(ShadowCache::renderCount(), 1);
    painter.end();
    EXPECT_EQ(image.pixelColor(25, 25).alpha(), 0);
}

} // namespace
} // namespace quiventra
