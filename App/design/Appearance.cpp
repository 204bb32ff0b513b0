/*
 * Keeps the current appearance values and announces a change only when something differs. The
 * single-value setters copy the held values, alter one field and go through setValues(), which
 * compares, stores and then emits, so a slot that reads this object already sees the new values.
 * checkCompositor() takes the same path with the probe's answer.
 */
#include "App/design/Appearance.h"

#include "App/design/PlatformAppearance.h"

namespace quiventra {

Appearance::Appearance(Values initial, QObject* parent) : QObject(parent), m_values(initial) {}

Appearance& Appearance::shared() {
    // The static local is initialised once even if several threads ask first. It is held by
    // pointer and not deleted here, so no destructor runs at process exit.
    static Appearance* const instance = [] {
        auto* appearance = new Appearance(PlatformAppearance::readSession());
        appearance->setCompositorProbe(PlatformAppearance::compositorRuns);
        PlatformAppearance::follow(*appearance);
        return appearance;
    }();
    return *instance;
}

void Appearance::setValues(const Values& values) {
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

void Appearance::setScheme(ColorScheme scheme) {
    Values next = m_values;
    next.scheme = scheme;
    setValues(next);
}

void Appearance::setIncreasedContrast(bool on) {
    Values next = m_values;
    next.increasedContrast = on;
    setValues(next);
}

void Appearance::setReduceTransparency(bool on) {
    Values next = m_values;
    next.reduceTransparency = on;
    setValues(next);
}

void Appearance::setCompositorPresent(bool present) {
    Values next = m_values;
    next.compositorPresent = present;
    setValues(next);
}

void Appearance::setCompositorProbe(std::function<bool()> probe) {
    m_compositorProbe = std::move(probe);
}

bool Appearance::checkCompositor() {
    if (m_compositorProbe)
        setCompositorPresent(m_compositorProbe());
    return compositorPresent();
}

} // namespace quiventra
