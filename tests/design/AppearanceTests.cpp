/*
 * Checks that Appearance signals real changes and stays quiet otherwise, and that
 * PlatformAppearance turns desktop settings into a colour scheme. Settings that name no scheme
 * give an empty optional, which leaves the choice to the caller.
 */
#include "App/design/Appearance.h"
#include "App/design/PlatformAppearance.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

TEST(AppearanceTests, ASetterThatChangesNothingSignalsNothing) {
    // The default values are already light and without increased contrast, so the first two
    // setters change nothing. Dark and reduced transparency then add one signal apiece, and
    // writing back the current values adds none: 2 in total.
    Appearance appearance({});
    QSignalSpy changes(&appearance, &Appearance::changed);
    appearance.setScheme(ColorScheme::light);
    appearance.setIncreasedContrast(false);
    EXPECT_EQ(changes.count(), 0);
    appearance.setScheme(ColorScheme::dark);
    appearance.setReduceTransparency(true);
    appearance.setValues(appearance.values());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(appearance.reduceTransparency());
}

TEST(PlatformAppearanceTests, ThePortalsColourSchemeValuesAreRead) {
    // The desktop portal defines 1 as prefer dark, 2 as prefer light and 0 as no preference. An
    // unknown number such as 7 is treated like 0.
    EXPECT_EQ(PlatformAppearance::schemeFromPortal(1), ColorScheme::dark);
    EXPECT_EQ(PlatformAppearance::schemeFromPortal(2), ColorScheme::light);
    EXPECT_FALSE(PlatformAppearance::schemeFromPortal(0).has_value());
    EXPECT_FALSE(PlatformAppearance::schemeFromPortal(7).has_value());
}

TEST(PlatformAppearanceTests, AGtkThemeVariantNamesTheScheme) {
    EXPECT_EQ(PlatformAppearance::schemeFromGtkTheme("Adwaita:dark"), ColorScheme::dark);
    EXPECT_EQ(PlatformAppearance::schemeFromGtkTheme("Arc:Light"), ColorScheme::light);
    // The variant is the part after the colon, so a theme whose own name ends in -dark names no
    // scheme.
    EXPECT_FALSE(PlatformAppearance::schemeFromGtkTheme("Adwaita-dark").has_value());
    EXPECT_FALSE(PlatformAppearance::schemeFromGtkTheme("").has_value());
    EXPECT_TRUE(PlatformAppearance::isHighContrastGtkTheme("HighContrast"));
    EXPECT_FALSE(PlatformAppearance::isHighContrastGtkTheme("Adwaita"));
}

TEST(PlatformAppearanceTests, TheOffscreenPlatformHasNoCompositor) {
    EXPECT_FALSE(PlatformAppearance::read().compositorPresent);
}

} // namespace
} // namespace quiventra
