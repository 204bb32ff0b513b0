/*
 * Gathers the shared appearance settings and the theme's trim into one value by position, so the
 * order must match the struct's members.
 */
#include "App/design/GlassEnvironment.h"

#include "App/design/Appearance.h"
#include "App/design/VexoTheme.h"

namespace quiventra {

GlassEnvironment GlassEnvironment::current() {
    const Appearance& appearance = Appearance::shared();
    return {appearance.scheme(), appearance.increasedContrast(), appearance.reduceTransparency(),
            VexoTheme::shared().trim()};
}

} // namespace quiventra
