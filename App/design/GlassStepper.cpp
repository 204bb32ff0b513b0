/*
 * Keeps an integer within a fixed range and moves it with two buttons. A click goes through
 * stepBy(), which clamps, stores, refreshes the buttons and then emits; setValue() takes the same
 * path without the signal.
 */
#include "App/design/GlassStepper.h"

#include "App/design/GlassIconButton.h"

#include <QHBoxLayout>

#include <algorithm>

namespace quiventra {

// A maximum below the minimum is raised to it: 5 and 2 give the range 5 to 5, with both buttons
// disabled.
GlassStepper::GlassStepper(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(std::max(minimum, maximum)), m_value(minimum),
      m_minus(new GlassIconButton(QStringLiteral("minus"), true, buttonSize)),
      m_plus(new GlassIconButton(QStringLiteral("plus"), true, buttonSize)) {
    m_minus->setAccessibleName(QStringLiteral("Decrement"));
    m_plus->setAccessibleName(QStringLiteral("Increment"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_minus);
    row->addWidget(m_plus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_minus, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { stepBy(1); });
    refresh();
}

void GlassStepper::setValue(int value) {
    m_value = std::clamp(value, m_minimum, m_maximum);
    refresh();
}

void GlassStepper::stepBy(int steps) {
    const int next = std::clamp(m_value + steps, m_minimum, m_maximum);
    // A step that the clamp swallows emits nothing.
    if (next == m_value)
        return;
    m_value = next;
    // Before the signal, so its receivers find the buttons already matching the new value.
    refresh();
    emit valueChanged(m_value);
}

void GlassStepper::refresh() {
    m_minus->setEnabled(m_value > m_minimum);
    m_plus->setEnabled(m_value < m_maximum);
}

} // namespace quiventra
