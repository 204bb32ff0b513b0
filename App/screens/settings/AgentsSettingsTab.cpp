/*
 * Hands the gate a factory that builds the agents view inside a given host; `app` is captured by
 * reference and must outlive that factory.
 */
#include "App/screens/settings/AgentsSettingsTab.h"

#include "App/screens/settings/ConnectedAgentsView.h"

namespace quiventra {

AgentsSettingsTab::AgentsSettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent)
    : UnlockedVaultGate(
          app, std::move(openMainWindow),
          [&app](QWidget* host) { return new ConnectedAgentsView(app, host); }, parent) {}

} // namespace quiventra
