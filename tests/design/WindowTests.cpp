/*
 * Checks when a window gets a see-through background, and which font and palette colours GlassRoot
 * passes down from a root widget.
 */
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassWindowStyle.h"
#include "tests/design/GlassTestSupport.h"

#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

TEST(GlassWindowStyleTests, AWindowIsSeeThroughOnlyWhereACompositorIsPresent) {
    QWidget plain;
    GlassWindowStyle::apply(&plain, true);
    EXPECT_FALSE(plain.testAttribute(Qt::WA_TranslucentBackground));

    // The fourth field is what makes the window translucent. The flag given to apply() is true in
    // the opaque case and false in this one, so it cannot be the cause.
    const test::ScopedAppearance appearance({ColorScheme::dark, false, false, true});
    QWidget composited;
    GlassWindowStyle::apply(&composited, false);
    EXPECT_TRUE(composited.testAttribute(Qt::WA_TranslucentBackground));
}

TEST(GlassRootTests, TextWithoutAFontOfItsOwnIsPlexSansAndTheTintFollowsTheTrim) {
    QWidget root;
    auto* label = new QLabel("Quiventra", &root);
    GlassRoot::apply(&root);
    EXPECT_EQ(QFontInfo(label->font()).family(), "IBM Plex Sans");
    EXPECT_EQ(label->font(), GlassFonts::sans(TextStyle::body));
    const test::ScopedAppearance appearance(ColorScheme::light);
    {
        const test::ScopedTrim trim(TrimColor::fromRGB(0x2563eb));
        EXPECT_EQ(root.palette().color(QPalette::Highlight), Glass::current(GlassToken::accentText));
        EXPECT_EQ(label->palette().color(QPalette::Link), Glass::current(GlassToken::accentText));
    }
    // The scoped trim has ended, and the palette returns to the monochrome accent text without
    // another apply().
    EXPECT_EQ(root.palette().color(QPalette::Highlight), QColor(9, 9, 11));
}

} // namespace
} // namespace quiventra
