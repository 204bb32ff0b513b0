/*
 * Lays out one button per MacSettingsTabEntry, centred between two stretches. A click only emits
 * tabRequested; the marking changes when setCurrent is called.
 */
#include "App/screens/settings/SettingsTabBar.h"

#include "App/screens/settings/SettingsTabButton.h"

#include <QHBoxLayout>

namespace quiventra {

SettingsTabBar::SettingsTabBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    row->setSpacing(spacing);
    row->addStretch(1);
    for (const MacSettingsTabEntry& entry : MacSettingsTabEntry::all()) {
        auto* button = new SettingsTabButton(entry, this);
        connect(button, &QAbstractButton::clicked, this, [this, tab = entry.tab] { emit tabRequested(tab); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    row->addStretch(1);
}

void SettingsTabBar::setCurrent(MacSettingsTab tab) {
    for (SettingsTabButton* button : m_buttons)
        button->setChecked(button->tab() == tab);
}

// The enum value serves as the list index, so MacSettingsTabEntry::all() must list the tabs in
// enum order, from zero and without gaps.
SettingsTabButton* SettingsTabBar::button(MacSettingsTab tab) const {
    return m_buttons[static_cast<qsizetype>(tab)];
}

} // namespace quiventra
