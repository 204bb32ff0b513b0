#pragma once

namespace quiventra {

// The colour tokens, the only colours screens use. The first group has a fixed dark and light value;
// the accent family also follows the trim.
enum class GlassToken {
    hover,
    active,
    panelSolid,
    t1,
    t2,
    t3,
    t4,
    border,
    borderStrong,
    danger,
    dangerText,
    warning,
    success,
    panelTintTop,
    panelTintBottom,
    panelShade,
    shadowContact,
    shadowNear,
    panelShadow,
    sheen,
    fieldFill,
    chipFill,
    innerFill,
    line,
    lineStrong,
    // the accent family
    accent,
    onAccent,
    accentText,
    accentPressed,
    accentSoft,
    accentGlow,
};

} // namespace quiventra
