#pragma once

#include <QColor>
#include <QObject>

class QWidget;

namespace quiventra {

class GlassTransition;

// Whether the pointer is over a painted control, and the fade between its resting and its hover look
// that starts each time that changes; the control repaints on every step of it.
class HoverFade : public QObject {
public:
    HoverFade(QWidget* control, int durationMs);

    bool isHovering() const { return m_hovering; }
    // The colour to paint now: on its way from the one of the look the control had to the one of the
    // look it has.
    QColor current(const QColor& resting, const QColor& hovered) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    bool m_hovering = false;
    GlassTransition* m_fade;
};

} // namespace quiventra
