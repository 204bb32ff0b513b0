#pragma once

#include "App/design/GlassButtonStyle.h"

#include <QColor>
#include <optional>

namespace quiventra {

// How a square icon button looks in one state.
struct GlassIconButtonLook {
    QColor fill, foreground;
    std::optional<QColor> stroke; // 0.5 pt inside the edge
    double scale = 1;
    double opacity = 1;

    friend bool operator==(const GlassIconButtonLook&, const GlassIconButtonLook&) = default;
};

// The square icon buttons: side s (28 unless given), corner radius 0.32 s, symbol 0.46 s.
class GlassIconButtonStyle {
public:
    static constexpr double defaultSide = 28;

    static GlassIconButtonLook resolve(bool outlined, ButtonState state, const GlassEnvironment& environment);

    static double side(std::optional<double> size) { return size.value_or(defaultSide); }
    static double cornerRadius(std::optional<double> size) { return 0.32 * side(size); }
    static double symbolSize(std::optional<double> size) { return 0.46 * side(size); }
};

} // namespace quiventra
