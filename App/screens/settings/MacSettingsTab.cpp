/*
 * Keeps the one table of the tabs' names, titles and symbols, built on first use and shared by
 * reference.
 */
#include "App/screens/settings/MacSettingsTab.h"

namespace quiventra {

const QList<MacSettingsTabEntry>& MacSettingsTabEntry::all() {
    static const QList<MacSettingsTabEntry> tabs{
        {MacSettingsTab::general, "general", "General", "gearshape"},
        {MacSettingsTab::appearance, "appearance", "Appearance", "paintpalette"},
        {MacSettingsTab::security, "security", "Security", "lock.shield"},
        {MacSettingsTab::devices, "devices", "Devices", "laptopcomputer.and.iphone"},
        {MacSettingsTab::agents, "agents", "Agents", "cpu"},
        {MacSettingsTab::account, "account", "Account", "person.crop.circle"},
    };
    return tabs;
}

// The enum value is the index, so the table must follow the enum's order: devices is 3, the fourth
// entry.
const MacSettingsTabEntry& MacSettingsTabEntry::of(MacSettingsTab tab) {
    return all()[static_cast<qsizetype>(tab)];
}

} // namespace quiventra
