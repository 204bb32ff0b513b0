/*
 * Computes the colours and geometry of a backdrop without painting anything. resolve() first
 * decides whether the effect shows, and that decision sets the gradient's alpha, the factor on
 * most orb opacities and whether a material colour is given. The tables then supply the scheme's
 * orbs, whose fractional centres become rectangles only in ellipse(), once the backdrop's size is
 * known.
 */
#include "App/design/BackdropLook.h"

#include "App/design/GlassMaterial.h"

namespace quiventra {

namespace {

struct OrbSpec {
    double opacity, x, y, width, height;
};

// The first five share position and size in both schemes.
constexpr OrbSpec darkWhiteOrbs[] = {
    {0.18, 0.24, 0.30, 520, 420}, {0.14, 0.86, 0.62, 460, 380}, {0.10, 0.96, 0.08, 300, 260},
    {0.12, 0.04, 0.94, 380, 320}, {0.08, 0.52, 0.58, 260, 220},
};
constexpr OrbSpec lightInkOrbs[] = {
    {0.22, 0.24, 0.30, 520, 420}, {0.19, 0.86, 0.62, 460, 380}, {0.14, 0.96, 0.08, 300, 260},
    {0.15, 0.04, 0.94, 380, 320}, {0.11, 0.52, 0.58, 260, 220},
};
constexpr OrbSpec lightWhiteOrbs[] = {
    {1.00, 0.60, 0.10, 620, 480},
    {0.95, 0.38, 0.88, 560, 440},
    {0.90, 0.70, 0.40, 360, 300},
};

BackdropOrb orb(const QColor& color, double opacity, const OrbSpec& spec) {
    return {color, opacity, {spec.x, spec.y}, {spec.width, spec.height}};
}

QColor rgb(int red, int green, int blue, double alpha) {
    return QColor::fromRgbF(red / 255.f, green / 255.f, blue / 255.f, static_cast<float>(alpha));
}

} // namespace

// A 520 by 420 orb at (0.24, 0.30) in a 1000 by 800 backdrop has an extent of 624 by 504 around
// (240, 240), so its rectangle starts at (-72, -12): an orb may reach past the backdrop's edges.
QRectF BackdropOrb::ellipse(QSizeF backdrop) const {
    const QSizeF extent = size * 1.2;
    const QPointF centre(at.x() * backdrop.width(), at.y() * backdrop.height());
    return {centre - QPointF(extent.width() / 2, extent.height() / 2), extent};
}

BackdropLook BackdropLook::resolve(bool translucent, const GlassEnvironment& environment,
                                   bool compositorPresent) {
    const bool dark = environment.isDark();
    BackdropLook look;
    look.showsEffect = translucent && !environment.reduceTransparency && compositorPresent;
    const double g = look.showsEffect ? (dark ? 0.74 : 0.6) : 1.0;
    // Weakens the table opacities while the effect shows: 0.22 becomes 0.121.
    const double f = look.showsEffect ? 0.55 : 1.0;
    if (look.showsEffect)
        look.material = GlassMaterial::behindWindow(environment.scheme);
    if (dark) {
        look.gradient = {rgb(14, 14, 17, g), rgb(9, 9, 11, g), rgb(14, 14, 17, g)};
        look.gradientStart = {0.3, 0};
        look.gradientEnd = {0.7, 1};
    } else {
        look.gradient = {rgb(244, 244, 245, g), rgb(234, 234, 237, g), rgb(226, 226, 230, g)};
        look.gradientStart = {0.2, 0};
        look.gradientEnd = {0.8, 1};
    }
    // With increased contrast the look ends here: the gradient and any material stay, but the list
    // of orbs is empty.
    if (environment.increasedContrast)
        return look;
    if (dark) {
        for (const OrbSpec& spec : darkWhiteOrbs)
            look.orbs.append(orb(Qt::white, spec.opacity * f, spec));
        // The black orbs switch on the effect alone, without the factor.
        look.orbs.append(orb(Qt::black, look.showsEffect ? 0.35 : 0.60, {0, 0.60, 0.10, 620, 480}));
        // The 0 that opens the spec of both black orbs has no effect, since orb() takes the
        // opacity as its own argument and does not read the spec's.
        look.orbs.append(orb(Qt::black, look.showsEffect ? 0.30 : 0.50, {0, 0.38, 0.88, 560, 440}));
    } else {
        for (const OrbSpec& spec : lightInkOrbs)
            look.orbs.append(orb(QColor(24, 24, 27), spec.opacity * f, spec));
        for (const OrbSpec& spec : lightWhiteOrbs)
            look.orbs.append(orb(Qt::white, spec.opacity * f, spec));
    }
    return look;
}

} // namespace quiventra
