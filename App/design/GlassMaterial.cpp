/*
 * Picks each material's translucent fill by scheme, with the light fill for anything but
 * ColorScheme::dark.
 */
#include "App/design/GlassMaterial.h"

namespace quiventra {

namespace {

// Channels run from 0 to 255, alpha from 0 to 1. The float divisor matters: integer division would
// turn each channel below 255 into 0.
QColor rgba(int red, int green, int blue, float alpha) {
    return QColor::fromRgbF(red / 255.f, green / 255.f, blue / 255.f, alpha);
}

} // namespace

QColor GlassMaterial::behindWindow(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? rgba(30, 30, 33, 0.5f) : rgba(236, 236, 238, 0.5f);
}

QColor GlassMaterial::ultraThin(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? rgba(28, 28, 31, 0.30f) : rgba(250, 250, 250, 0.35f);
}

QColor GlassMaterial::regular(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? rgba(32, 32, 36, 0.78f) : rgba(246, 246, 248, 0.82f);
}

} // namespace quiventra
