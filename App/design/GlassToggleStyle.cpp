/*
 * Turns the switch's state and the glass environment into the colours, outline width and opacity
 * that a toggle paints with.
 */
#include "App/design/GlassToggleStyle.h"

#include "App/design/Glass.h"

namespace quiventra {

GlassSwitchLook GlassToggleStyle::resolve(bool isOn, bool enabled, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    GlassSwitchLook look;
    look.track = token(isOn ? GlassToken::accent : GlassToken::chipFill);
    look.outlineWidth = environment.increasedContrast ? 1 : 0.5;
    // An on track shows by its fill alone; off, increased contrast changes the outline's token as
    // well as its width.
    look.outline =
        isOn ? QColor(Qt::transparent)
             : token(environment.increasedContrast ? GlassToken::borderStrong : GlassToken::lineStrong);
    look.knob = token(isOn ? GlassToken::onAccent : GlassToken::t2);
    look.opacity = enabled ? 1 : 0.5;
    return look;
}

} // namespace quiventra
