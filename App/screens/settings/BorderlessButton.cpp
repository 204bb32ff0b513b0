/*
 * Draws a button as coloured text with no frame, sized to fit its title. The colour is kept as a
 * token and looked up at each paint, so a repaint is enough to pick up a change of theme.
 */
#include "App/screens/settings/BorderlessButton.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

BorderlessButton::BorderlessButton(const QString& title, bool destructive, QWidget* parent)
    : QAbstractButton(parent), m_color(destructive ? GlassToken::dangerText : GlassToken::accentText) {
    setText(title);
    setFont(GlassFonts::sans(TextStyle::body));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    repaintOnGlassChanges(this);
}

QSize BorderlessButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounds up before adding a small margin, so glyphs are not cut off: a title 41.3 wide and
    // 18.2 high gives 44 by 23.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2,
            static_cast<int>(std::ceil(metrics.height())) + 4};
}

void BorderlessButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Disabled is tested before pressed, so a disabled button is drawn at 0.4 whether or not it is
    // down.
    painter.setOpacity(!isEnabled() ? disabledOpacity : isDown() ? pressedOpacity : 1);
    painter.setPen(Glass::current(m_color));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quiventra
