/*
 * Pins the accent colour type: reading and printing hex text, contrast, and the colours derived
 * from a given one. Hex text is the common ground, since most expected results are written that
 * way and the helper turns it back into colours. The contrast checks come before the tests for
 * text colour and readable variants, which depend on that measure.
 */
#include "QuiventraKit/tools/TrimColor.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// Only for valid hex text, as the result is dereferenced without a check.
TrimColor color(const char* hex) {
    return *TrimColor::fromHex(QString::fromLatin1(hex));
}

} // namespace

TEST(TrimColor, HexTextParsesLenientlyAndPrintsCanonically) {
    for (const auto& [name, hex] : TrimColor::presets())
        EXPECT_EQ(TrimColor::fromHex(hex)->hex(), hex) << name.toStdString();
    EXPECT_EQ(TrimColor::presets().size(), 6);
    for (const char* text : {"#2563EB", "  2563eb\n", "2563Eb"})
        EXPECT_EQ(TrimColor::fromHex(QString::fromLatin1(text)), color("#2563eb")) << text;

    // Signs are listed because a general number parser would accept them: -25663 has the right
    // length of six. The full-width b and the accented e are letters but not hex digits.
    for (const QString& text :
         {QString(), QStringLiteral(" "), QStringLiteral("#fff"), QStringLiteral("#1234567"),
          QStringLiteral("##2563eb"), QStringLiteral("+2563eb"), QStringLiteral("#-25663"),
          QStringLiteral("#2563e\uff42"), QStringLiteral("#2563e\u00e9"), QStringLiteral("#2563eg")})
        EXPECT_EQ(TrimColor::fromHex(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(TrimColor::fromHex(std::nullopt), std::nullopt);
    EXPECT_EQ(TrimColor::hexHint(), QStringLiteral("Use # and six letters or numbers, like #2563eb."));
}

TEST(TrimColor, ComponentsClampAndRoundHalfAway) {
    // 0.5 times 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(TrimColor(0.5, 0.5, 0.5).hex(), "#808080");
    EXPECT_EQ(TrimColor(-1, 2, 0), TrimColor(0, 1, 0));
    // The top byte, FF here, is ignored.
    EXPECT_EQ(TrimColor::fromRGB(0xFF2563EB), color("#2563eb"));
    EXPECT_EQ(TrimColor::ink.hex(), "#09090b");
}

TEST(TrimColor, ContrastFollowsWcag) {
    // The highest possible contrast, (1 + 0.05) / (0 + 0.05) = 21, whichever colour comes first.
    EXPECT_DOUBLE_EQ(TrimColor::contrast(TrimColor::white, TrimColor::black), 21);
    EXPECT_DOUBLE_EQ(TrimColor::contrast(TrimColor::black, TrimColor::white), 21);
    for (const auto& [name, hex] : TrimColor::presets())
        EXPECT_DOUBLE_EQ(TrimColor::contrast(color(hex.toLatin1()), color(hex.toLatin1())), 1);
    EXPECT_NEAR(color("#2563eb").relativeLuminance(), 0.15315, 5e-5);
}

TEST(TrimColor, TextOnColour) {
    EXPECT_EQ(TrimColor::white.onColor(), TrimColor::ink);
    EXPECT_EQ(TrimColor::black.onColor(), TrimColor::white);
    const struct {
        const char* hex;
        TrimColor on;
    } presets[] = {{"#a3e635", TrimColor::ink}, {"#2563eb", TrimColor::white}, {"#7c3aed", TrimColor::white},
                   {"#0d9488", TrimColor::ink}, {"#ea580c", TrimColor::ink},   {"#e11d48", TrimColor::white}};
    for (const auto& p : presets)
        EXPECT_EQ(color(p.hex).onColor(), p.on) << p.hex;
    // Around mid grey: white just reaches 4.5, then neither does, then ink does.
    EXPECT_EQ(color("#767676").onColor(), TrimColor::white);
    // White reaches about 4.48 and ink about 4.44, both short of 4.5, so pure black steps in with
    // about 4.69.
    EXPECT_EQ(color("#777777").onColor(), TrimColor::black);
    // One step lighter, ink gets to about 4.51 and is preferred to black again.
    EXPECT_EQ(color("#787878").onColor(), TrimColor::ink);
}

TEST(TrimColor, ReadableVariantsStepTowardTheTarget) {
    EXPECT_EQ(color("#a3e635").readable(true, 4.5).hex(), "#b1ea54");
    EXPECT_EQ(TrimColor::white.readable(true, 4.5), TrimColor::white);
    for (const auto& [name, hex] : TrimColor::presets()) {
        // No pair of colours reaches a contrast of 30, so the steps run to the end: white for
        // true, black for false.
        EXPECT_EQ(color(hex.toLatin1()).readable(true, 30), TrimColor::white) << name.toStdString();
        EXPECT_EQ(color(hex.toLatin1()).readable(false, 30), TrimColor::black) << name.toStdString();
    }
    const TrimColor light = color("#a3e635").readable(false, 4.5);
    EXPECT_GE(TrimColor::contrast(light, TrimColor::lightWorstCaseSurface), 4.5);
}

TEST(TrimColor, PressedAndMixed) {
    // The results match a mix of 12 percent toward white for true and toward black for false: 37 +
    // 0.12 * 218 is 63, or 3f.
    EXPECT_EQ(color("#2563eb").pressed(true).hex(), "#3f76ed");
    EXPECT_EQ(color("#2563eb").pressed(false).hex(), "#2157cf");
    const TrimColor blue = color("#2563eb"), rose = color("#e11d48");
    // Amounts outside 0 to 1 are clamped, so 1.5 gives the second colour and -0.5 the first.
    EXPECT_EQ(blue.mixed(rose, 1.5).hex(), rose.hex());
    EXPECT_EQ(blue.mixed(rose, -0.5), blue);
    EXPECT_EQ(TrimColor::black.mixed(TrimColor::white, 0.5).hex(), "#808080");
}
