/*
 * Checks the colour tokens against fixed values, and how the theme loads, stores and announces its
 * trim. Most token tests pass a whole environment from dark() or light(), so each expectation
 * names its scheme and trim. The theme tests build a VexoTheme over an ini file in a temporary
 * directory and look at the same file through separate QSettings objects. The last test goes
 * through the shared theme instead, with scoped objects setting its scheme and trim.
 */
#include "App/design/Glass.h"
#include "App/design/VexoTheme.h"
#include "tests/design/GlassTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

using test::describe;

// The two flags between scheme and trim stay off here and in light(), so the environments of these
// tests differ in scheme and trim only.
GlassEnvironment dark(std::optional<TrimColor> trim = std::nullopt) {
    return {ColorScheme::dark, false, false, trim};
}
GlassEnvironment light(std::optional<TrimColor> trim = std::nullopt) {
    return {ColorScheme::light, false, false, trim};
}

// Red, green and blue must match exactly. The alpha tolerance is about half an 8-bit step (1/255
// is 0.0039), so an alpha rounded to 8 bits still passes: 0.06 becomes 15/255, or 0.0588.
void expectColor(const QColor& actual, int red, int green, int blue, double alpha = 1) {
    EXPECT_EQ(actual.red(), red) << describe(actual).toStdString();
    EXPECT_EQ(actual.green(), green) << describe(actual).toStdString();
    EXPECT_EQ(actual.blue(), blue) << describe(actual).toStdString();
    EXPECT_NEAR(actual.alphaF(), alpha, 0.002) << describe(actual).toStdString();
}

// A theme over a settings file of its own.
class ThemeFile {
public:
    // Each call opens a new QSettings on the same path. The one made in store() is a temporary,
    // and its destructor writes the value out at the end of the statement.
    std::unique_ptr<QSettings> settings() const {
        return std::make_unique<QSettings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    }
    void store(const QString& text) const { settings()->setValue(VexoTheme::trimKey, text); }
    QVariant stored() const { return settings()->value(VexoTheme::trimKey); }

private:
    // The directory is deleted with this object, so a test declares its ThemeFile before the theme
    // and the theme is destroyed first.
    QTemporaryDir m_dir;
};

TEST(GlassTokens, FixedTokensHaveTheirDarkAndLightValues) {
    expectColor(Glass::color(GlassToken::t1, dark()), 245, 245, 246);
    expectColor(Glass::color(GlassToken::t1, light()), 24, 24, 27);
    expectColor(Glass::color(GlassToken::hover, dark()), 255, 255, 255, 0.06);
    expectColor(Glass::color(GlassToken::hover, light()), 24, 24, 27, 0.05);
    expectColor(Glass::color(GlassToken::panelShade, dark()), 16, 16, 16, 0.12);
    expectColor(Glass::color(GlassToken::panelShade, light()), 0, 0, 0, 0);
    expectColor(Glass::color(GlassToken::danger, light()), 190, 18, 60);
    expectColor(Glass::color(GlassToken::lineStrong, dark()), 255, 255, 255, 0.26);
    expectColor(Glass::color(GlassToken::lineStrong, light()), 24, 24, 27, 0.22);
}

TEST(GlassTokens, WithoutTrimTheAccentFamilyIsMonochrome) {
    expectColor(Glass::color(GlassToken::accent, dark()), 250, 250, 250);
    expectColor(Glass::color(GlassToken::accent, light()), 24, 24, 27);
    expectColor(Glass::color(GlassToken::onAccent, dark()), 9, 9, 11);
    expectColor(Glass::color(GlassToken::onAccent, light()), 255, 255, 255);
    expectColor(Glass::color(GlassToken::accentGlow, dark()), 250, 250, 250, 0.132);
    expectColor(Glass::color(GlassToken::accentSoft, light()), 24, 24, 27, 0.084);
}

TEST(GlassTokens, ATrimColoursTheAccentFamilyInBothSchemes) {
    // fromHex() returns an optional. Dereferencing it without a check is only right because the
    // literal is a valid colour.
    const TrimColor blue = *TrimColor::fromHex(QStringLiteral("#2563eb"));
    // One set of numbers serves both schemes: with a trim these four tokens no longer depend on
    // dark or light, unlike the monochrome values above.
    for (const GlassEnvironment& environment : {dark(blue), light(blue)}) {
        expectColor(Glass::color(GlassToken::accent, environment), 37, 99, 235);
        expectColor(Glass::color(GlassToken::accentSoft, environment), 37, 99, 235, 0.18);
        expectColor(Glass::color(GlassToken::accentGlow, environment), 37, 99, 235, 0.26);
        expectColor(Glass::color(GlassToken::onAccent, environment), 255, 255, 255);
    }
    // Readable text moves towards white in dark and towards black in light.
    EXPECT_GT(Glass::color(GlassToken::accentText, dark(blue)).lightness(), QColor(37, 99, 235).lightness());
    EXPECT_LT(Glass::color(GlassToken::accentText, light(blue)).lightness(), QColor(37, 99, 235).lightness());
    // Fixed tokens ignore the trim.
    EXPECT_EQ(Glass::color(GlassToken::t2, dark(blue)), Glass::color(GlassToken::t2, dark()));
}

TEST(GlassTokens, ContentOnALightTrimIsInkAndOnADarkTrimWhite) {
    // The brightness of the trim decides, not the scheme: lime gets the same ink in dark and in
    // light.
    const TrimColor lime = *TrimColor::fromHex(QStringLiteral("#a3e635"));
    const TrimColor navy = *TrimColor::fromHex(QStringLiteral("#1e1b4b"));
    expectColor(Glass::color(GlassToken::onAccent, dark(lime)), 9, 9, 11);
    expectColor(Glass::color(GlassToken::onAccent, light(lime)), 9, 9, 11);
    expectColor(Glass::color(GlassToken::onAccent, light(navy)), 255, 255, 255);
}

TEST(GlassTokens, PressedAccentMixesTheTrimTowardsWhiteInDarkAndBlackInLight) {
    const TrimColor blue = *TrimColor::fromHex(QStringLiteral("#2563eb"));
    const QColor pressedDark = Glass::color(GlassToken::accentPressed, dark(blue));
    const QColor pressedLight = Glass::color(GlassToken::accentPressed, light(blue));
    // Twelve percent of the way to white: 37/255 is 0.145, and 0.145 + 0.855 * 0.12 gives about
    // 0.248. Red is the channel of this blue that lies farthest from white, so the shift shows
    // best there.
    EXPECT_NEAR(pressedDark.redF(), 37 / 255.0 + (1 - 37 / 255.0) * 0.12, 0.002);
    // Twelve percent towards black leaves 88 percent: 0.922 * 0.88 is about 0.811. Blue is the
    // channel with the most to lose.
    EXPECT_NEAR(pressedLight.blueF(), 235 / 255.0 * 0.88, 0.002);
}

TEST(VexoThemeTests, WithoutAStoredTrimTheThemeIsMonochrome) {
    ThemeFile file;
    const VexoTheme theme(file.settings());
    EXPECT_FALSE(theme.trim().has_value());
}

TEST(VexoThemeTests, AStoredHexTextBecomesTheTrim) {
    ThemeFile file;
    file.store(QStringLiteral("#2563eb"));
    const VexoTheme theme(file.settings());
    ASSERT_TRUE(theme.trim().has_value());
    EXPECT_EQ(theme.trim()->hex(), QStringLiteral("#2563eb"));
}

TEST(VexoThemeTests, ARefusedTextLeavesTheTrimUnsetAndTheKeyAsItWas) {
    // A hex text one digit short, a colour name and an empty text. Each gets a file of its own, so
    // no round sees what another stored.
    for (const QString& text : QStringList{"#2563e", "blue", ""}) {
        ThemeFile file;
        file.store(text);
        const VexoTheme theme(file.settings());
        EXPECT_FALSE(theme.trim().has_value()) << text.toStdString();
        EXPECT_EQ(file.stored().toString(), text);
    }
}

TEST(VexoThemeTests, SetTrimStoresItsHexAndRemovesTheKeyWhenCleared) {
    ThemeFile file;
    VexoTheme theme(file.settings());
    // The channels are fractions of 255, so they turn back into exactly 25, 63 and eb in the
    // stored hex.
    theme.setTrim(TrimColor(37 / 255.0, 99 / 255.0, 235 / 255.0));
    theme.defaults().sync();
    EXPECT_EQ(file.stored().toString(), QStringLiteral("#2563eb"));
    theme.setTrim(std::nullopt);
    theme.defaults().sync();
    // QSettings gives an invalid QVariant for a key that is absent, which tells a removed key from
    // one stored with an empty text.
    EXPECT_FALSE(file.stored().isValid());
}

TEST(VexoThemeTests, AssigningTheSameTrimSignalsNothingAndAnotherSignalsOnce) {
    ThemeFile file;
    VexoTheme theme(file.settings());
    QSignalSpy changes(&theme, &VexoTheme::trimChanged);
    // The trim starts unset, so assigning nothing is no change.
    theme.setTrimValue(std::nullopt);
    EXPECT_EQ(changes.count(), 0);
    theme.setTrimValue(TrimColor::fromRGB(0x2563eb));
    theme.setTrimValue(TrimColor::fromRGB(0x2563eb));
    // Only the step from unset to blue counts; the second blue equals the first.
    EXPECT_EQ(changes.count(), 1);
    // The value alone is not stored.
    theme.defaults().sync();
    EXPECT_FALSE(file.stored().isValid());
}

TEST(VexoThemeTests, TheSharedThemeFeedsTheCurrentTokens) {
    // Both scoped objects have to live to the end of the test, because Glass::current() takes no
    // environment and reads the state they set.
    const test::ScopedAppearance appearance(ColorScheme::dark);
    const test::ScopedTrim trim(TrimColor::fromRGB(0x2563eb));
    expectColor(Glass::current(GlassToken::accent), 37, 99, 235);
    expectColor(Glass::current(GlassToken::t1), 245, 245, 246);
}

} // namespace
} // namespace quiventra
