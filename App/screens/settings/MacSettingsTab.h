#pragma once

#include <QList>
#include <QString>

namespace quiventra {

// The tabs of the settings window, in the order of its tab bar.
enum class MacSettingsTab { general, appearance, security, devices, agents, account };

// What the tab bar shows of one tab.
struct MacSettingsTabEntry {
    MacSettingsTab tab;
    QString rawValue;
    QString title;
    QString systemImage;

    // Every tab, in order.
    static const QList<MacSettingsTabEntry>& all();
    static const MacSettingsTabEntry& of(MacSettingsTab tab);
};

} // namespace quiventra
