/*
 * Stacks the security section above the server section in one form; both are made here and work on
 * the same app.
 */
#include "App/screens/settings/GeneralSettingsTab.h"

#include "App/screens/settings/SecuritySettingsSection.h"
#include "App/screens/settings/ServerSettingsSection.h"

namespace quiventra {

GeneralSettingsTab::GeneralSettingsTab(AppModel& app, QWidget* parent)
    : GlassForm(false, parent), m_security(new SecuritySettingsSection(app)),
      m_server(new ServerSettingsSection(app)) {
    addSection(m_security);
    addSection(m_server);
}

} // namespace quiventra
