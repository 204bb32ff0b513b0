#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>

namespace quiventra {

// How the glass switch looks: a 36 by 21 capsule track with its outline, and a 15 pt knob 3 pt inside
// it at the trailing end when on, the leading end when off. The whole toggle is drawn at half opacity
// when disabled.
struct GlassSwitchLook {
    QColor track, outline, knob;
    double outlineWidth = 0.5;
    double opacity = 1;

    friend bool operator==(const GlassSwitchLook&, const GlassSwitchLook&) = default;
};

class GlassToggleStyle {
public:
    static constexpr double trackWidth = 36, trackHeight = 21, knobInset = 3;
    static constexpr double labelSpacing = 12, minimumGap = 8;

    static GlassSwitchLook resolve(bool isOn, bool enabled, const GlassEnvironment& environment);
};

} // namespace quiventra
