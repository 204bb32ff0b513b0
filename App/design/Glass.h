#pragma once

#include "App/design/GlassEnvironment.h"
#include "App/design/GlassToken.h"

#include <QColor>
#include <QPalette>

namespace quiventra {

// The colour of each token, as a pure function of the token and the environment (scheme and trim).
namespace Glass {

QColor color(GlassToken token, const GlassEnvironment& environment);

// The token in the current shared appearance and theme.
QColor current(GlassToken token);

// A colour with its alpha multiplied by `opacity` (the "token at opacity 0.14" of the look rules).
QColor withOpacity(QColor color, double opacity);

// `palette` for a text the user can select, in the current colour of `token`, with the selection's.
QPalette selectableText(QPalette palette, GlassToken token);

} // namespace Glass

} // namespace quiventra
