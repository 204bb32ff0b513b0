/*
 * Turns the appearance settings into plain descriptions of colours, widths and shadows, and draws
 * nothing itself. The panel's look takes its rim from the rim's own resolver, while the inner card
 * is resolved separately. The results are values that can be compared to tell whether a look has
 * changed.
 */
#include "App/design/SurfaceLook.h"

#include "App/design/Glass.h"
#include "App/design/GlassMaterial.h"

namespace quiventra {

namespace {

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}
QColor ink(double alpha) {
    return QColor::fromRgbF(24 / 255.f, 24 / 255.f, 27 / 255.f, static_cast<float>(alpha));
}

} // namespace

RimLook RimLook::resolve(ColorScheme scheme) {
    // The dark rim is white throughout, fading and then lifting slightly at the end; the light one
    // passes from white to dark ink so that its far edge reads as shade.
    if (scheme == ColorScheme::dark)
        return {{{0, white(0.46)}, {0.32, white(0.20)}, {0.70, white(0.09)}, {1, white(0.14)}}, white(0.10)};
    return {{{0, white(1.0)}, {0.40, white(0.90)}, {0.78, ink(0.10)}, {1, ink(0.16)}}, white(0.70)};
}

PanelLook PanelLook::resolve(const GlassEnvironment& environment, bool shadow) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    PanelLook look;
    look.solid = environment.reduceTransparency;
    // Only the chosen branch's colours are set; the others stay invalid, so check `solid` before
    // using them.
    if (look.solid) {
        look.solidFill = token(GlassToken::panelSolid);
    } else {
        look.material = GlassMaterial::ultraThin(environment.scheme);
        look.tintTop = token(GlassToken::panelTintTop);
        look.tintBottom = token(GlassToken::panelTintBottom);
        look.shade = token(GlassToken::panelShade);
        look.sheen = token(GlassToken::sheen);
    }
    // Independent of `solid`: a panel can be both opaque and strongly bordered. Either the border
    // or the rim is filled in, never both.
    look.contrastBorder = environment.increasedContrast;
    if (look.contrastBorder)
        look.border = token(GlassToken::borderStrong);
    else
        look.rim = RimLook::resolve(environment.scheme);
    // The three layers go from close contact to far below the panel, with downward offsets of 1, 5
    // and 18; without a shadow the list stays empty.
    if (shadow) {
        look.shadows = {{token(GlassToken::shadowContact), 0.5, {0, 1}},
                        {token(GlassToken::shadowNear), 7, {0, 5}},
                        {token(GlassToken::panelShadow), 24, {0, 18}}};
    }
    return look;
}

InnerCardLook InnerCardLook::resolve(const GlassEnvironment& environment) {
    if (environment.increasedContrast)
        return {Glass::color(GlassToken::innerFill, environment),
                Glass::color(GlassToken::borderStrong, environment), 1};
    return {Glass::color(GlassToken::innerFill, environment), Glass::color(GlassToken::line, environment),
            0.5};
}

} // namespace quiventra
