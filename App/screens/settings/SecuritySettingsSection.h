#pragma once

#include "App/design/GlassSection.h"

#include <optional>

namespace quiventra {

class AppModel;
class GlassFormRow;
class GlassPicker;
class GlassText;
class GlassToggle;

// The first section of the General tab: when the vault locks itself, and biometric unlock. The
// switch always shows whether the engine holds a biometric key, not what was last clicked; it can be
// changed only while the vault is unlocked. The key store is asked again whenever the section comes
// on screen and whenever its window is activated or deactivated.
class SecuritySettingsSection : public GlassSection {
    Q_OBJECT

public:
    explicit SecuritySettingsSection(AppModel& app, QWidget* parent = nullptr);

    GlassPicker* autoLockPicker() const { return m_autoLock; }
    GlassToggle* biometricSwitch() const { return m_biometrics; }
    // The user text of the last failed change of the switch.
    const std::optional<QString>& biometricError() const { return m_biometricError; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshBiometricState();
    void switchBiometrics(bool on);

    AppModel& m_app;
    std::optional<QString> m_biometricError;
    GlassPicker* m_autoLock;
    GlassToggle* m_biometrics;
    GlassFormRow* m_switchRow;
    GlassFormRow* m_notSetUpRow;
    GlassFormRow* m_notAvailableRow;
    GlassText* m_errorText;
    GlassText* m_unavailableText; // why the row says "Not available"
};

} // namespace quiventra
