/*
 * Watches a control's enter and leave events and restarts a fade at each change, while current()
 * blends the two colours by its progress.
 */
#include "App/design/HoverFade.h"

#include "App/design/GlassPaint.h"
#include "App/design/GlassTransition.h"

#include <QEvent>
#include <QWidget>

namespace quiventra {

HoverFade::HoverFade(QWidget* control, int durationMs)
    : QObject(control), m_control(control), m_fade(new GlassTransition(control, durationMs)) {
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
}

QColor HoverFade::current(const QColor& resting, const QColor& hovered) const {
    const double t = m_fade->progress();
    return m_hovering ? GlassPaint::mix(resting, hovered, t) : GlassPaint::mix(hovered, resting, t);
}

bool HoverFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool hovering = event->type() == QEvent::Enter;
        // A repeated enter or leave doesn't restart the fade.
        if (hovering != m_hovering) {
            m_hovering = hovering;
            m_fade->restart();
            // With motion off the fade takes no steps, so this call is what brings the new look to
            // the screen.
            m_control->update();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
