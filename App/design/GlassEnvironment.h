#pragma once

#include "App/design/ColorScheme.h"
#include "QuiventraKit/tools/TrimColor.h"

#include <optional>

namespace quiventra {

// Everything a glass piece's look depends on besides its own inputs: the appearance and the trim.
// The look of every control is a pure function of its state and one of these.
struct GlassEnvironment {
    ColorScheme scheme = ColorScheme::light;
    bool increasedContrast = false;
    bool reduceTransparency = false;
    std::optional<TrimColor> trim;

    bool isDark() const { return scheme == ColorScheme::dark; }

    // The shared Appearance and VexoTheme as they are now.
    static GlassEnvironment current();

    friend bool operator==(const GlassEnvironment&, const GlassEnvironment&) = default;
};

} // namespace quiventra
