/*
 * Chooses the colours and edge width of a text field from its focus and environment, and mixes two
 * such looks for a fade. Nothing here keeps state, so the same input gives the same look.
 */
#include "App/design/GlassFieldLook.h"

#include "App/design/Glass.h"
#include "App/design/GlassPaint.h"

namespace quiventra {

GlassFieldLook GlassFieldLook::resolve(bool focused, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    GlassFieldLook look;
    look.fill = token(GlassToken::fieldFill);
    if (focused) {
        look.stroke = token(GlassToken::accent);
        look.strokeWidth = 1;
        look.halo = token(GlassToken::accentGlow);
    } else {
        // Increased contrast changes only the resting edge, to a stronger colour at full width;
        // the focused edge is 1 wide either way.
        look.stroke = token(environment.increasedContrast ? GlassToken::borderStrong : GlassToken::line);
        look.strokeWidth = environment.increasedContrast ? 1 : 0.5;
        // Only the halo's alpha reaches haloShadow(), so the black in Qt::transparent does not
        // tint the fade.
        look.halo = Qt::transparent;
    }
    return look;
}

GlassFieldLook GlassFieldLook::blend(const GlassFieldLook& from, const GlassFieldLook& to, double t) {
    return GlassPaint::blend(from, to, t, &GlassFieldLook::fill, &GlassFieldLook::stroke,
                             &GlassFieldLook::strokeWidth, &GlassFieldLook::halo);
}

GlassShadow GlassFieldLook::haloShadow(const GlassEnvironment& environment) const {
    const QColor glow = Glass::color(GlassToken::accentGlow, environment);
    // Turns the blended halo back into a share of the full glow: a halo alpha of 0.2 against a
    // glow alpha of 0.4 gives strength 0.5. A glow with no alpha gives 0 and avoids the division.
    const double strength = glow.alphaF() > 0 ? halo.alphaF() / glow.alphaF() : 0;
    return {glow, 0, {}, haloOutset, strength};
}

QPalette GlassFieldLook::textPalette(QPalette palette, const GlassEnvironment& environment) {
    // A clear base lets the plate painted beneath the text show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Glass::color(GlassToken::t1, environment));
    palette.setColor(QPalette::PlaceholderText, Glass::color(GlassToken::t4, environment));
    palette.setColor(QPalette::Highlight, Glass::color(GlassToken::accentSoft, environment));
    palette.setColor(QPalette::HighlightedText, Glass::color(GlassToken::t1, environment));
    return palette;
}

} // namespace quiventra
