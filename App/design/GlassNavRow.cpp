/*
 * Draws a navigation row with a symbol, a title cut to fit and an optional badge. The look's
 * resolve() maps the active and hovering flags to colours, and paintEvent() places the parts by
 * hand, working inward from both edges. Enter and leave events go through setHovering(), which
 * starts the background fade, while setActive() switches the look at once.
 */
#include "App/design/GlassNavRow.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"
#include "App/design/SymbolImage.h"
#include "App/design/SymbolTable.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

constexpr double symbolSize = 13.5, badgeGap = 4;

QFont titleFont(bool active) {
    return GlassFonts::sans(TextStyle::body, active ? FontWeight::semibold : FontWeight::regular);
}

QFont badgeFont() {
    return GlassFonts::mono(TextStyle::caption2, FontWeight::medium);
}

} // namespace

GlassNavRowLook GlassNavRowLook::resolve(bool isActive, bool hovering, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    GlassNavRowLook look;
    // Active wins over hovering, so the pointer does not change the background of an active row.
    look.background = isActive   ? token(GlassToken::accentSoft)
                      : hovering ? token(GlassToken::hover)
                                 : QColor(Qt::transparent);
    // Other rows leave the stroke empty, which paintEvent() takes as no edge at all.
    if (isActive)
        look.stroke = token(GlassToken::line);
    look.symbol = token(isActive ? GlassToken::accentText : GlassToken::t3);
    look.title = token(isActive ? GlassToken::t1 : GlassToken::t2);
    look.badge = token(isActive ? GlassToken::t2 : GlassToken::t4);
    look.emphasized = isActive;
    return look;
}

GlassNavRow::GlassNavRow(const QString& title, const QString& systemImage, bool isActive,
                         std::optional<QString> badge, QWidget* parent)
    : QAbstractButton(parent), m_systemImage(systemImage), m_active(isActive), m_badge(std::move(badge)),
      m_fade(new GlassTransition(this, 140)) {
    setText(title);
    // The checked state is set from the active flag here and in setActive(). Painting goes by
    // m_active and not by isChecked(), so a click alone does not give the row its active look.
    setCheckable(true);
    setChecked(isActive);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, radius);
    setFixedHeight(static_cast<int>(height));
    repaintOnGlassChanges(this);
}

void GlassNavRow::setSystemImage(const QString& name) {
    m_systemImage = name;
    update();
}

void GlassNavRow::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    setChecked(active);
    update();
}

void GlassNavRow::setBadge(std::optional<QString> badge) {
    m_badge = std::move(badge);
    update();
}

// m_systemImage keeps the name as given, and the filled variant is looked up while the row is
// active, so callers pass the same name in either state.
QString GlassNavRow::shownSymbol() const {
    return m_active ? SymbolTable::filled(m_systemImage) : m_systemImage;
}

QSize GlassNavRow::sizeHint() const {
    // Measures the title in the active, heavier font in both states, so the hint stays the same
    // when the row is activated.
    double width = 2 * horizontalPadding + symbolBox + spacing +
                   QFontMetricsF(titleFont(true)).horizontalAdvance(text());
    // Asks for spacing and badgeGap before the badge, while painting reserves badgeGap alone. In a
    // tighter row the title can thus use up the spacing before it is cut.
    if (m_badge)
        width += spacing + badgeGap + QFontMetricsF(badgeFont()).horizontalAdvance(*m_badge);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height)};
}

void GlassNavRow::setHovering(bool hovering) {
    // A repeated value must not restart a fade that is already under way.
    if (hovering == m_hovering)
        return;
    // Has to be resolved before m_hovering changes, as it is the background of the state being
    // left. Taken afterwards, both ends of the fade would be the same colour.
    m_fromBackground = GlassNavRowLook::resolve(m_active, m_hovering, GlassEnvironment::current()).background;
    m_hovering = hovering;
    m_fade->restart();
    update();
}

void GlassNavRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void GlassNavRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void GlassNavRow::paintEvent(QPaintEvent*) {
    const GlassNavRowLook look = GlassNavRowLook::resolve(m_active, m_hovering, GlassEnvironment::current());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    // The fade serves hovering only. A row that turns active in the middle of one takes its active
    // background at once.
    const QColor background = m_fade->isRunning() && !m_active
                                  ? GlassPaint::mix(m_fromBackground, look.background, m_fade->progress())
                                  : look.background;
    painter.fillPath(GlassPaint::roundedRect(shape, radius), background);
    if (look.stroke)
        GlassPaint::strokeInside(painter, shape, radius, *look.stroke, 0.5);
    double x = horizontalPadding;
    SymbolImage::paint(painter, QRectF(x, 0, symbolBox, height), shownSymbol(), symbolSize, look.symbol);
    x += symbolBox + spacing;
    // `right` is where the next part from the trailing edge must end. If it is 190 and the badge
    // is 20 wide, the badge covers 170 to 190 and the title may reach 166.
    double right = width() - horizontalPadding;
    if (m_badge) {
        // The font comes first, because painter.fontMetrics() measures with the painter's current
        // font.
        painter.setFont(badgeFont());
        painter.setPen(look.badge);
        const double badgeWidth = painter.fontMetrics().horizontalAdvance(*m_badge);
        painter.drawText(QRectF(right - badgeWidth, 0, badgeWidth, height), Qt::AlignRight | Qt::AlignVCenter,
                         *m_badge);
        right -= badgeWidth + badgeGap;
    }
    painter.setFont(titleFont(m_active));
    painter.setPen(look.title);
    // In a very narrow row `right` can lie left of `x`; the width then stops at 0 and does not
    // turn negative.
    const int available = static_cast<int>(std::max(0.0, right - x));
    painter.drawText(QRectF(x, 0, available, height), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, available));
}

} // namespace quiventra
