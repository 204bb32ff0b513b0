#pragma once

#include "App/design/GlassFieldLook.h"

#include <QObject>

class QPainter;
class QWidget;

namespace quiventra {

class GlassShadowCaster;
class GlassTransition;

// The glass dress of a text field: its plate and edge, painted under the text, its text colours, and
// the focus halo outside its bounds, fading between the resting and the focused look over 0.15 s.
// The field it dresses owns it, tells it when the real focus comes and goes, and has it paint.
class GlassFieldChrome : public QObject {
    Q_OBJECT

public:
    GlassFieldChrome(QWidget* field, double radius);

    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);
    GlassFieldLook currentLook() const;

    // The plate and its inner edge over the whole field.
    void paintPlate(QPainter& painter) const;

private:
    void refresh();
    void syncHalo();

    QWidget* m_field;
    double m_radius;
    bool m_focused = false;
    GlassFieldLook m_fromLook;
    GlassTransition* m_transition;
    GlassShadowCaster* m_halo;
};

} // namespace quiventra
