/*
 * Maps a button's state and outline to colours, scale and opacity, keeping nothing between calls.
 */
#include "App/design/GlassIconButtonStyle.h"

#include "App/design/Glass.h"

namespace quiventra {

GlassIconButtonLook GlassIconButtonStyle::resolve(bool outlined, ButtonState state,
                                                  const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    GlassIconButtonLook look;
    look.foreground = token(state.hovering || state.pressed ? GlassToken::t1 : GlassToken::t2);
    // The first match wins: pressed over hovering, hovering over outlined. A plain button at rest
    // has no visible fill.
    look.fill = state.pressed    ? token(GlassToken::active)
                : state.hovering ? token(GlassToken::hover)
                : outlined       ? token(GlassToken::chipFill)
                                 : QColor(Qt::transparent);
    // Hovering gives a plain button an edge too; pressed without hovering, as from the keyboard,
    // it has none.
    if (outlined || state.hovering)
        look.stroke = token(state.hovering ? GlassToken::lineStrong : GlassToken::line);
    look.scale = state.pressed ? 0.96 : 1;
    look.opacity = state.enabled ? 1 : 0.4;
    return look;
}

} // namespace quiventra
