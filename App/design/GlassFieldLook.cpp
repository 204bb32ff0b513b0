#include "App/design/GlassFieldLook.h"

#include "App/design/Glass.h"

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
        look.stroke = token(environment.increasedContrast ? GlassToken::borderStrong : GlassToken::line);
        look.strokeWidth = environment.increasedContrast ? 1 : 0.5;
        look.halo = Qt::transparent;
    }
    return look;
}

} // namespace quiventra
