#pragma once

#include "App/design/GlassForm.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"
#include "App/screens/settings/DeleteAccountSheet.h"

namespace quiventra {

class AccountSummarySection;
class AppModel;
class GlassButton;
class GlassFormRow;
class GlassSection;
class GlassText;

// The Account tab, drawn in every vault state: "Not signed in" with the server while logged out;
// otherwise the account summary, "Lock Now", "Log Out…" and "Delete Account…". The About facts come
// last in both. It owns the log-out confirmation, which goes when the vault is logged out, and the
// deletion sheet, which closes as soon as the vault leaves the unlocked state.
class AccountSettingsTab : public GlassForm {
    Q_OBJECT

public:
    explicit AccountSettingsTab(AppModel& app, QWidget* parent = nullptr);

    GlassButton* lockButton() const { return m_lock; }
    GlassButton* logoutButton() const { return m_logout; }
    GlassButton* deleteButton() const { return m_delete; }
    GlassText* actionsFooter() const { return m_footer; }
    // The open log-out confirmation or deletion sheet, if any.
    AlertDialog* logoutConfirmation() const { return m_confirmLogout.get(); }
    DeleteAccountSheet* deleteSheet() const { return m_deleteSheet.get(); }

private:
    void refresh();
    void openDeleteSheet();

    AppModel& m_app;
    GlassSection* m_notSignedIn;
    GlassFormRow* m_serverRow;
    AccountSummarySection* m_summary;
    GlassSection* m_actions;
    GlassButton* m_lock;
    GlassButton* m_logout;
    GlassButton* m_delete;
    GlassText* m_footer;
    SheetSlot<AlertDialog> m_confirmLogout;
    SheetSlot<DeleteAccountSheet> m_deleteSheet;
};

} // namespace quiventra
