/*
 * Hands the gate a factory that makes a DevicesView, so a view exists only once the gate calls it.
 */
#include "App/screens/settings/DevicesSettingsTab.h"

#include "App/screens/settings/DevicesView.h"

namespace quiventra {

DevicesSettingsTab::DevicesSettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent)
    : UnlockedVaultGate(
          app, std::move(openMainWindow), [&app](QWidget* host) { return new DevicesView(app, host); },
          parent) {}

} // namespace quiventra
