#include "App/design/GlassFocusRing.h"

#include "App/design/Glass.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/LastInput.h"

#include <QFocusEvent>
#include <QPainter>

namespace quiventra {

namespace {

// Set on a control to the ring around it.
constexpr char ringProperty[] = "glassFocusRing";

} // namespace

GlassFocusRing::GlassFocusRing(QWidget* target, std::function<Shape()> shape)
    : OutsetOverlay(target, Stacking::over), m_shape(std::move(shape)) {
    LastInput::watch();
    repaintOnGlassChanges(this);
    follow();
}

GlassFocusRing* GlassFocusRing::attach(QWidget* target, std::function<Shape()> shape) {
    auto* ring = new GlassFocusRing(target, std::move(shape));
    target->setProperty(ringProperty, QVariant::fromValue(static_cast<QObject*>(ring)));
    return ring;
}

GlassFocusRing* GlassFocusRing::attach(QWidget* target, double radius) {
    return attach(target, [target, radius] { return Shape{QRectF(target->rect()), radius}; });
}

GlassFocusRing* GlassFocusRing::of(const QWidget* target) {
    return target ? qobject_cast<GlassFocusRing*>(target->property(ringProperty).value<QObject*>()) : nullptr;
}

std::optional<bool> GlassFocusRing::showsFor(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // Also the reason of the focus handed on from a control a click hid or disabled.
        return LastInput::wasKeyboard();
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return std::nullopt;
    default:
        return false;
    }
}

QMargins GlassFocusRing::reach() const {
    return {outset, outset, outset, outset};
}

bool GlassFocusRing::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    // A dialog being shown tells the widget it will focus that Tab brought the focus before its
    // window has it; that focus is the dialog's, not the keyboard's.
    if (watched == target() && (in || event->type() == QEvent::FocusOut) && (!in || target()->hasFocus())) {
        const std::optional<bool> shows = showsFor(static_cast<QFocusEvent*>(event)->reason());
        if (shows)
            m_keyboard = in && *shows;
        follow();
    }
    return OutsetOverlay::eventFilter(watched, event);
}

void GlassFocusRing::paintEvent(QPaintEvent*) {
    if (!target())
        return;
    const Shape shape = m_shape();
    const double middle = gap + width / 2;
    const QRectF around =
        shape.rect.translated(targetRect().topLeft()).adjusted(-middle, -middle, middle, middle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Glass::current(GlassToken::accent), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(GlassPaint::roundedRect(around, shape.radius + middle));
}

} // namespace quiventra
