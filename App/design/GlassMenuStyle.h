#pragma once

#include "App/design/GlassEnvironment.h"

#include <QFont>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace quiventra {

// The glass look of Qt's menus and menu bars, which the glass style gives every one of them: the
// program's body font; the entries in the primary text colour, disabled ones in the quaternary, the
// entry under the pointer on the active fill; a menu on the opaque panel colour inside a hairline
// edge, its groups parted by hairlines; the menu bar's titles straight on the window's backdrop,
// above a hairline.
class GlassMenuStyle {
public:
    static QFont font();
    // `base` with the colours a menu's entries, or the menu bar's titles, are drawn in.
    static QPalette palette(QPalette base, bool menuBar, const GlassEnvironment& environment);
    // A menu's panel filling `rect`, with its edge on the rect's border.
    static void paintPanel(QPainter& painter, const QRectF& rect, const GlassEnvironment& environment);
    // The hairline across a separator entry's `rect`.
    static void paintSeparator(QPainter& painter, const QRectF& rect, const GlassEnvironment& environment);
    // The menu bar's hairline along the bottom of `rect`.
    static void paintBarLine(QPainter& painter, const QRectF& rect, const GlassEnvironment& environment);
};

} // namespace quiventra
