#include "App/design/GlassField.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassTransition.h"
#include "App/design/VexoTheme.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

// QLineEdit keeps one pixel of its own on each side of the text.
constexpr int lineEditMargin = 1;

GlassFieldLook blend(const GlassFieldLook& from, const GlassFieldLook& to, double t) {
    if (t >= 1)
        return to;
    GlassFieldLook look = to;
    look.fill = GlassPaint::mix(from.fill, to.fill, t);
    look.stroke = GlassPaint::mix(from.stroke, to.stroke, t);
    look.strokeWidth = GlassPaint::mix(from.strokeWidth, to.strokeWidth, t);
    look.halo = GlassPaint::mix(from.halo, to.halo, t);
    return look;
}

} // namespace

GlassField::GlassField(double radius, QWidget* parent)
    : QLineEdit(parent), m_radius(radius), m_transition(new GlassTransition(this, 150)),
      m_halo(new GlassShadowCaster(this)) {
    setFrame(false);
    setFont(GlassFonts::sans(TextStyle::body));
    const int padding = static_cast<int>(GlassFieldLook::horizontalPadding) - lineEditMargin;
    setTextMargins(padding, 0, padding, 0);
    m_fromLook = currentLook();
    refresh();
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassField::refresh);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &GlassField::refresh);
    connect(m_transition, &GlassTransition::advanced, this, &GlassField::syncHalo);
}

void GlassField::setVerbatim() {
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

GlassFieldLook GlassField::currentLook() const {
    const GlassFieldLook target = GlassFieldLook::resolve(m_focused, GlassEnvironment::current());
    return blend(m_fromLook, target, m_transition->progress());
}

void GlassField::refresh() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Glass::current(GlassToken::t1));
    colours.setColor(QPalette::PlaceholderText, Glass::current(GlassToken::t4));
    colours.setColor(QPalette::Highlight, Glass::current(GlassToken::accentSoft));
    colours.setColor(QPalette::HighlightedText, Glass::current(GlassToken::t1));
    setPalette(colours);
    syncHalo();
}

void GlassField::syncHalo() {
    // The halo is the accent glow faded by opacity, so every step of the fade draws the same image.
    const QColor glow = Glass::current(GlassToken::accentGlow);
    const double strength = glow.alphaF() > 0 ? currentLook().halo.alphaF() / glow.alphaF() : 0;
    m_halo->setShadows({{glow, 0, {}, GlassFieldLook::haloOutset, strength}}, m_radius);
    update();
}

void GlassField::setFocusedLook(bool focused) {
    if (focused == m_focused)
        return;
    m_fromLook = currentLook();
    m_focused = focused;
    m_transition->restart();
    syncHalo();
}

void GlassField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    setFocusedLook(true);
}

void GlassField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    setFocusedLook(false);
}

QSize GlassField::sizeHint() const {
    const QSize base = QLineEdit::sizeHint();
    return {base.width(), std::max(base.height(), static_cast<int>(GlassFieldLook::minimumHeight))};
}

QSize GlassField::minimumSizeHint() const {
    const QSize base = QLineEdit::minimumSizeHint();
    return {base.width(), std::max(base.height(), static_cast<int>(GlassFieldLook::minimumHeight))};
}

void GlassField::paintEvent(QPaintEvent* event) {
    {
        const GlassFieldLook look = currentLook();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(GlassPaint::roundedRect(rect(), m_radius), look.fill);
        GlassPaint::strokeInside(painter, rect(), m_radius, look.stroke, look.strokeWidth);
    }
    QLineEdit::paintEvent(event);
}

} // namespace quiventra
