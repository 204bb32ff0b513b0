/*
 * Maps a button's kind, state and environment to the colours and measures it is painted with.
 * Values common to the kinds are set first, then a switch fills in the colours of each kind, so a
 * case states just what differs. The result depends on the arguments alone.
 */
#include "App/design/GlassButtonStyle.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"

namespace quiventra {

GlassButtonLook GlassButtonStyle::resolve(Kind kind, ButtonState state, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    // Pressed outranks hover for fills and strokes. The glow radius and the ghost text read the
    // raw hover flag instead, so they keep their hover form during a press.
    const bool hovering = state.hovering && !state.pressed;
    GlassButtonLook look;
    look.strokeWidth = environment.increasedContrast ? 1 : 0.5;
    look.glow = Qt::transparent;
    look.glowRadius = state.hovering ? 12 : 9;
    look.scale = state.pressed ? 0.985 : 1;
    // A disabled primary button isn't faded, because its case below gives it muted colours of its
    // own; the other kinds keep their colours at half strength.
    look.opacity = (!state.enabled && kind != Kind::primary) ? 0.5 : 1;
    switch (kind) {
    case Kind::primary:
        if (!state.enabled) {
            look.fill = token(GlassToken::chipFill);
            look.foreground = token(GlassToken::t4);
            look.stroke = token(GlassToken::line);
        } else {
            look.fill = token(state.pressed ? GlassToken::accentPressed : GlassToken::accent);
            look.foreground = token(GlassToken::onAccent);
            look.topHighlight = true;
            // The glow stays transparent while pressed or disabled, which syncGlow turns into a
            // strength of 0.
            if (!state.pressed)
                look.glow = token(GlassToken::accentGlow);
        }
        break;
    case Kind::secondary:
        look.fill = token(state.pressed || hovering ? GlassToken::active : GlassToken::chipFill);
        look.foreground = token(GlassToken::t1);
        // Increased contrast outranks hover, so the outline then stays at its strongest.
        look.stroke = token(environment.increasedContrast ? GlassToken::borderStrong
                            : hovering                    ? GlassToken::lineStrong
                                                          : GlassToken::line);
        break;
    case Kind::ghost:
        look.fill = state.pressed ? token(GlassToken::active)
                    : hovering    ? token(GlassToken::hover)
                                  : QColor(Qt::transparent);
        look.foreground = token(state.hovering ? GlassToken::t1 : GlassToken::t2);
        break;
    case Kind::danger:
        // The danger colour is opaque in both schemes, so these factors are the final alphas: 0.14
        // at rest, 0.22 under the pointer and 0.28 pressed.
        look.fill = Glass::withOpacity(token(GlassToken::danger), state.pressed ? 0.28
                                                                  : hovering    ? 0.22
                                                                                : 0.14);
        look.foreground = token(GlassToken::dangerText);
        look.stroke = Glass::withOpacity(token(GlassToken::danger), 0.42);
        break;
    }
    return look;
}

QFont GlassButtonStyle::font(bool compact) {
    return GlassFonts::sans(compact ? TextStyle::subheadline : TextStyle::body, FontWeight::semibold);
}

} // namespace quiventra
