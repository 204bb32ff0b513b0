#pragma once

#include "App/design/FontWeight.h"
#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QFont>
#include <optional>

namespace quiventra {

// The interactive state of a button: the environment's enabled flag, the pointer over it, pressed.
// Pressed wins over hovering, hovering over rest.
struct ButtonState {
    bool enabled = true;
    bool hovering = false;
    bool pressed = false;

    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// How a capsule button looks in one state.
struct GlassButtonLook {
    QColor fill, foreground;
    std::optional<QColor> stroke;
    double strokeWidth = 0.5;
    bool topHighlight = false;
    QColor glow;           // clear when the button casts no glow
    double glowRadius = 9; // 9 at rest, 12 while hovering
    double scale = 1;
    double opacity = 1;

    friend bool operator==(const GlassButtonLook&, const GlassButtonLook&) = default;
};

// The four capsule buttons: their look by kind and state, and their metrics.
class GlassButtonStyle {
public:
    enum class Kind { primary, secondary, ghost, danger };

    static GlassButtonLook resolve(Kind kind, ButtonState state, const GlassEnvironment& environment);

    // Semibold at subheadline (compact) or body.
    static QFont font(bool compact);
    static double horizontalPadding(bool compact) { return compact ? 12 : 18; }
    static double minimumHeight(bool compact) { return compact ? 26 : 32; }
    // The glow's vertical offset.
    static constexpr double glowOffset = 6;
};

// The style grouped forms give their buttons: a compact danger capsule for a destructive button, a
// compact secondary one for every other.
class GlassFormButtonStyle {
public:
    static GlassButtonStyle::Kind kind(bool destructive) {
        return destructive ? GlassButtonStyle::Kind::danger : GlassButtonStyle::Kind::secondary;
    }
};

} // namespace quiventra
