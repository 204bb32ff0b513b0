#pragma once

#include "App/screens/settings/UnlockedVaultGate.h"

namespace quiventra {

// The Agents tab: the account's connected agents while the vault is unlocked, the gate otherwise.
class AgentsSettingsTab : public UnlockedVaultGate {
    Q_OBJECT

public:
    AgentsSettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent = nullptr);
};

} // namespace quiventra
