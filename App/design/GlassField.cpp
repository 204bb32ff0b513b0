#include "App/design/GlassField.h"

#include "App/design/Appearance.h"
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
    return GlassFieldLook::blend(m_fromLook, target, m_transition->progress());
}

void GlassField::refresh() {
    setPalette(GlassFieldLook::textPalette(palette(), GlassEnvironment::current()));
    syncHalo();
}

void GlassField::syncHalo() {
    m_halo->setShadows({currentLook().haloShadow(GlassEnvironment::current())}, m_radius);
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
