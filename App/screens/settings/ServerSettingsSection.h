#pragma once

#include "App/design/GlassSection.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"

namespace quiventra {

class AppModel;
class GlassButton;
class GlassField;
class GlassFormRow;
class GlassText;
class ServerSettingsModel;

// The sync-server section of the General tab. While logged out the address can be typed and saved;
// while an account is signed in (locked or unlocked) it shows the address and the account and offers
// to log out, since the server changes only without an account on this computer.
class ServerSettingsSection : public GlassSection {
    Q_OBJECT

public:
    explicit ServerSettingsSection(AppModel& app, QWidget* parent = nullptr);

    ServerSettingsModel& model() const { return *m_model; }
    // The open log-out confirmation, if any.
    AlertDialog* logoutConfirmation() const { return m_confirmLogout.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stateChanged();
    void refresh();

    AppModel& m_app;
    ServerSettingsModel* m_model;
    GlassField* m_field;
    GlassButton* m_save;
    GlassFormRow* m_fieldRow;
    GlassFormRow* m_saveRow;
    GlassFormRow* m_addressRow;
    GlassFormRow* m_accountRow;
    GlassFormRow* m_logoutRow;
    QWidget* m_loggedOutFooter;
    GlassText* m_message;
    GlassText* m_signedInFooter;
    SheetSlot<AlertDialog> m_confirmLogout;
};

} // namespace quiventra
