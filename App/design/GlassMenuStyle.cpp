/*
 * Supplies the font, palette and painted lines that give menus and menu bars their look. Nothing
 * is stored here: each colour comes from the environment passed in, so a palette made earlier
 * stays as it was until palette() is called again for a changed environment.
 */
#include "App/design/GlassMenuStyle.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

constexpr double separatorInset = 8;

} // namespace

QFont GlassMenuStyle::font() {
    return GlassFonts::sans(TextStyle::body);
}

// Works on its own copy of `base`; roles not set here pass through unchanged.
QPalette GlassMenuStyle::palette(QPalette base, bool menuBar, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = token(group == QPalette::Disabled ? GlassToken::t4 : GlassToken::t1);
        // HighlightedText gets the same colour as the other text roles, so the entry under the
        // pointer differs by its fill and not by its text.
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
            base.setColor(group, role, text);
        const QColor fill = menuBar ? QColor(Qt::transparent) : token(GlassToken::panelSolid);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            base.setColor(group, role, fill);
        base.setColor(group, QPalette::Highlight, token(GlassToken::active));
    }
    return base;
}

void GlassMenuStyle::paintPanel(QPainter& painter, const QRectF& rect, const GlassEnvironment& environment) {
    painter.save();
    painter.fillRect(rect, Glass::color(GlassToken::panelSolid, environment));
    painter.setPen(
        QPen(Glass::color(environment.increasedContrast ? GlassToken::borderStrong : GlassToken::border,
                          environment),
             1));
    painter.setBrush(Qt::NoBrush);
    // The 1-wide pen is centred on its path, so moving in by 0.5 puts the line on whole pixels
    // inside the panel: at a width of 200 the sides cover 0 to 1 and 199 to 200.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void GlassMenuStyle::paintSeparator(QPainter& painter, const QRectF& rect,
                                    const GlassEnvironment& environment) {
    // Rounding starts the line on a whole pixel. For a rect at 0, 0 that is 200 wide and 9 high,
    // the centre 4.5 becomes 5 and the line runs from 8 to 192.
    painter.fillRect(QRectF(rect.left() + separatorInset, std::round(rect.center().y()),
                            rect.width() - 2 * separatorInset, 1),
                     Glass::color(GlassToken::line, environment));
}

void GlassMenuStyle::paintBarLine(QPainter& painter, const QRectF& rect,
                                  const GlassEnvironment& environment) {
    // QRectF's bottom is top plus height, so taking off 1 gives the last pixel row: 23 to 24 for a
    // height of 24.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1),
                     Glass::color(GlassToken::line, environment));
}

} // namespace quiventra
