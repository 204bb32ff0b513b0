/*
 * Resolves a design token to a colour from a constant table of dark and light pairs, or, for the
 * accent family when a trim is set, from the trim colour itself. The environment passed in decides
 * both the scheme and the trim, and a shortcut reads the shared current one. The remaining helpers
 * build on these colours to fade one or to fill in a palette for selectable text. The table is
 * indexed by the token's value, so a token added or moved in the enum needs the same change in the
 * table.
 */
#include "App/design/Glass.h"

#include <array>

namespace quiventra {

namespace {

// Channels run from 0 to 255 and alpha from 0 to 1; an entry with three numbers is opaque.
struct Rgba {
    int red, green, blue;
    double alpha = 1;

    // The float form keeps small alphas finer than steps of 1/255: 0.045 would be 11.475 of 255
    // and have to be rounded.
    QColor color() const { return QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, alpha); }
};

constexpr Rgba white(double alpha) {
    return {255, 255, 255, alpha};
}
constexpr Rgba black(double alpha) {
    return {0, 0, 0, alpha};
}
constexpr Rgba ink(double alpha) {
    return {24, 24, 27, alpha};
}

struct Pair {
    Rgba dark, light;
};

// The fixed tokens in declaration order, then the accent family without a trim.
constexpr std::array<Pair, 31> table = {{
    {white(0.06), ink(0.05)},            // hover
    {white(0.10), ink(0.084)},           // active
    {{23, 23, 26}, {255, 255, 255}},     // panelSolid
    {{245, 245, 246}, {24, 24, 27}},     // t1
    {{212, 212, 216}, {39, 39, 42}},     // t2
    {{200, 200, 206}, {63, 63, 70}},     // t3
    {{190, 190, 196}, {82, 82, 91}},     // t4
    {white(0.12), ink(0.12)},            // border
    {white(0.24), ink(0.24)},            // borderStrong
    {{244, 63, 94}, {190, 18, 60}},      // danger
    {{255, 163, 176}, {128, 15, 50}},    // dangerText
    {{251, 191, 36}, {180, 83, 9}},      // warning
    {{228, 228, 231}, {39, 39, 42}},     // success
    {white(0.09), white(0.62)},          // panelTintTop
    {white(0.02), white(0.38)},          // panelTintBottom
    {{16, 16, 16, 0.12}, black(0)},      // panelShade
    {black(0.30), ink(0.07)},            // shadowContact
    {black(0.20), ink(0.06)},            // shadowNear
    {black(0.42), ink(0.13)},            // panelShadow
    {white(0.045), white(0.30)},         // sheen
    {white(0.055), white(0.74)},         // fieldFill
    {white(0.075), white(0.66)},         // chipFill
    {white(0.05), white(0.58)},          // innerFill
    {white(0.16), ink(0.13)},            // line
    {white(0.26), ink(0.22)},            // lineStrong
    {{250, 250, 250}, {24, 24, 27}},     // accent
    {{9, 9, 11}, {255, 255, 255}},       // onAccent
    {{244, 244, 245}, {9, 9, 11}},       // accentText
    {{228, 228, 231}, {9, 9, 11}},       // accentPressed
    {white(0.10), ink(0.084)},           // accentSoft
    {{250, 250, 250, 0.132}, ink(0.16)}, // accentGlow
}};

QColor fromTrim(const TrimColor& trim, double alpha = 1) {
    return QColor::fromRgbF(trim.red(), trim.green(), trim.blue(), alpha);
}

// Handles the accent family alone; color() sends the other tokens to the table. A further accent
// token needs a case here, or it gets an invalid colour whenever a trim is set.
QColor trimmed(GlassToken token, const TrimColor& trim, bool dark) {
    switch (token) {
    case GlassToken::accent:
        return fromTrim(trim);
    case GlassToken::onAccent:
        return fromTrim(trim.onColor());
    case GlassToken::accentText:
        return fromTrim(trim.readable(dark, 4.5));
    case GlassToken::accentPressed:
        return fromTrim(trim.pressed(dark));
    case GlassToken::accentSoft:
        return fromTrim(trim, 0.18);
    case GlassToken::accentGlow:
        return fromTrim(trim, 0.26);
    default:
        return {};
    }
}

} // namespace

QColor Glass::color(GlassToken token, const GlassEnvironment& environment) {
    // The comparison relies on the accent family standing last in the enum, starting with accent.
    // Without a trim these tokens fall through to the neutral accents at the end of the table.
    if (environment.trim && token >= GlassToken::accent)
        return trimmed(token, *environment.trim, environment.isDark());
    const Pair& pair = table[static_cast<size_t>(token)];
    return (environment.isDark() ? pair.dark : pair.light).color();
}

QColor Glass::current(GlassToken token) {
    return color(token, GlassEnvironment::current());
}

QColor Glass::withOpacity(QColor color, double opacity) {
    // Multiplies the alpha instead of replacing it, so a token that is already translucent gets
    // fainter: alpha 0.16 at opacity 0.5 becomes 0.08. The product has to stay between 0 and 1.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// setColor without a colour group sets the active, inactive and disabled groups alike, so the text
// keeps its colour when the window loses focus. The colours are fixed at the time of the call;
// after a change of scheme or trim the palette has to be made again.
QPalette Glass::selectableText(QPalette palette, GlassToken token) {
    palette.setColor(QPalette::WindowText, current(token));
    palette.setColor(QPalette::Text, current(token));
    palette.setColor(QPalette::Highlight, current(GlassToken::accentSoft));
    palette.setColor(QPalette::HighlightedText, current(GlassToken::t1));
    return palette;
}

} // namespace quiventra
