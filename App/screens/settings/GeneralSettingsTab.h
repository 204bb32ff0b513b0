#pragma once

#include "App/design/GlassForm.h"

namespace quiventra {

class AppModel;
class SecuritySettingsSection;
class ServerSettingsSection;

// The General tab: when the vault locks and biometric unlock, above the sync server. Drawn in every
// state of the vault; each section adapts to it.
class GeneralSettingsTab : public GlassForm {
    Q_OBJECT

public:
    explicit GeneralSettingsTab(AppModel& app, QWidget* parent = nullptr);

    SecuritySettingsSection* securitySection() const { return m_security; }
    ServerSettingsSection* serverSection() const { return m_server; }

private:
    SecuritySettingsSection* m_security;
    ServerSettingsSection* m_server;
};

} // namespace quiventra
