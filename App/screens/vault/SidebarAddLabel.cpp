#include "App/screens/vault/SidebarAddLabel.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"
#include "App/design/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

QFont titleFont() {
    return GlassFonts::sans(TextStyle::body);
}

} // namespace

SidebarAddLabel::SidebarAddLabel(const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_fade(new GlassTransition(this, 140)) {
    setText(title);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(rowHeight));
    repaintOnGlassChanges(this);
}

QSize SidebarAddLabel::sizeHint() const {
    const double width =
        2 * horizontalPadding + symbolBox + spacing + QFontMetricsF(titleFont()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(rowHeight)};
}

void SidebarAddLabel::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_fade->restart();
    update();
}

void SidebarAddLabel::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void SidebarAddLabel::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void SidebarAddLabel::paintEvent(QPaintEvent*) {
    const GlassEnvironment environment = GlassEnvironment::current();
    // Fades from the look it had towards the one it has now.
    const double t = m_fade->progress();
    const auto blended = [&](GlassToken on, const QColor& off) {
        const QColor now = m_hovering ? Glass::color(on, environment) : off;
        const QColor before = m_hovering ? off : Glass::color(on, environment);
        return GlassPaint::mix(before, now, t);
    };
    const QColor background = blended(GlassToken::hover, Qt::transparent);
    const QColor foreground = blended(GlassToken::t2, Glass::color(GlassToken::t4, environment));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::roundedRect(rect(), radius), background);
    double x = horizontalPadding;
    SymbolImage::paint(painter, QRectF(x, 0, symbolBox, rowHeight), QStringLiteral("plus"), symbolSize,
                       foreground);
    x += symbolBox + spacing;
    const double available = std::max(0.0, width() - horizontalPadding - x);
    painter.setFont(titleFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, available, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont()).elidedText(text(), Qt::ElideRight, available));
}

} // namespace quiventra
