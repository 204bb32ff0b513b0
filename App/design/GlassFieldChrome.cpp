/*
 * Fades a field between its resting and focused looks. The look on show is always computed, never
 * stored: a blend from the look saved at the last focus change to the target for the present focus
 * and environment, by the transition's progress. Each step of the transition renews the halo and
 * asks the field to repaint, and a change of appearance or trim also renews the text palette.
 */
#include "App/design/GlassFieldChrome.h"

#include "App/design/Appearance.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassTransition.h"
#include "App/design/VexoTheme.h"

#include <QPainter>
#include <QWidget>

namespace quiventra {

GlassFieldChrome::GlassFieldChrome(QWidget* field, double radius)
    : QObject(field), m_field(field), m_radius(radius), m_transition(new GlassTransition(field, 150)),
      m_halo(new GlassShadowCaster(field)) {
    m_fromLook = currentLook();
    refresh();
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassFieldChrome::refresh);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &GlassFieldChrome::refresh);
    connect(m_transition, &GlassTransition::advanced, this, &GlassFieldChrome::syncHalo);
}

GlassFieldLook GlassFieldChrome::currentLook() const {
    const GlassFieldLook target = GlassFieldLook::resolve(m_focused, GlassEnvironment::current());
    return GlassFieldLook::blend(m_fromLook, target, m_transition->progress());
}

void GlassFieldChrome::setFocused(bool focused) {
    if (focused == m_focused)
        return;
    // The look must be taken before the focus flag and the transition change. A focus lost halfway
    // through the fade in then fades out from that halfway look instead of jumping to the full
    // one.
    m_fromLook = currentLook();
    m_focused = focused;
    m_transition->restart();
    syncHalo();
}

void GlassFieldChrome::paintPlate(QPainter& painter) const {
    const GlassFieldLook look = currentLook();
    const QRect bounds = m_field->rect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::roundedRect(bounds, m_radius), look.fill);
    GlassPaint::strokeInside(painter, bounds, m_radius, look.stroke, look.strokeWidth);
}

void GlassFieldChrome::refresh() {
    m_field->setPalette(GlassFieldLook::textPalette(m_field->palette(), GlassEnvironment::current()));
    syncHalo();
}

void GlassFieldChrome::syncHalo() {
    // The halo lies outside the field's bounds, so a separate caster draws it; the update below
    // repaints the plate and edge.
    m_halo->setShadows({currentLook().haloShadow(GlassEnvironment::current())}, m_radius);
    m_field->update();
}

} // namespace quiventra
