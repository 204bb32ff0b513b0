#pragma once

#include "App/screens/settings/UnlockedVaultGate.h"

namespace quiventra {

// The Devices tab: the account's signed-in devices while the vault is unlocked, the gate otherwise.
class DevicesSettingsTab : public UnlockedVaultGate {
    Q_OBJECT

public:
    DevicesSettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent = nullptr);
};

} // namespace quiventra
