#pragma once

#include "App/design/ColorScheme.h"

#include <QColor>

// Stand-ins for the platform's blurring materials. Linux has no blur of what lies behind a window or
// a widget, so each material is a translucent fill of its own weight over what is painted below.
namespace quiventra::GlassMaterial {

// The behind-window layer of a translucent backdrop (shown only where a compositor is present).
QColor behindWindow(ColorScheme scheme);
// The panels' ultra-thin material.
QColor ultraThin(ColorScheme scheme);
// The regular material of sheet title and action bars.
QColor regular(ColorScheme scheme);

} // namespace quiventra::GlassMaterial
