/*
 * Paints a settings tab by hand: a plate when checked or hovered, then symbol and title as one
 * vertically centred block. The checked flag picks the colours, and because nextCheckState is
 * empty a click leaves that flag alone until other code calls setChecked.
 */
#include "App/screens/settings/SettingsTabButton.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QPainter>

namespace quiventra {

SettingsTabButton::SettingsTabButton(const MacSettingsTabEntry& entry, QWidget* parent)
    : QAbstractButton(parent), m_tab(entry.tab), m_systemImage(entry.systemImage) {
    setText(entry.title);
    setAccessibleName(entry.title);
    setObjectName(QStringLiteral("settings.tab.") + entry.rawValue);
    setCheckable(true);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse test in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    GlassFocusRing::attach(this, radius);
    setFont(GlassFonts::sans(TextStyle::caption, FontWeight::medium));
    repaintOnGlassChanges(this);
}

QSize SettingsTabButton::sizeHint() const {
    return {static_cast<int>(width), static_cast<int>(height)};
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool chosen = isChecked();
    if (chosen || underMouse())
        painter.fillPath(GlassPaint::roundedRect(bounds, radius),
                         Glass::current(chosen ? GlassToken::accentSoft : GlassToken::hover));
    const QFontMetricsF metrics(font());
    // With a font height of 14 the block is 18 + 4 + 14 = 36, which leaves (50 - 36) / 2 = 7 above
    // the symbol at the hinted height.
    const double content = symbolSize + spacing + metrics.height();
    const double top = (bounds.height() - content) / 2;
    const QColor tint = Glass::current(chosen ? GlassToken::accentText : GlassToken::t2);
    SymbolImage::paint(painter, QRectF((bounds.width() - symbolSize) / 2, top, symbolSize, symbolSize),
                       m_systemImage, symbolSize, tint);
    painter.setPen(Glass::current(chosen ? GlassToken::t1 : GlassToken::t2));
    painter.drawText(QRectF(0, top + symbolSize + spacing, bounds.width(), metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, bounds.width()));
}

} // namespace quiventra
