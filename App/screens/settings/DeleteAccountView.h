#pragma once

#include "App/design/GlassForm.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"

namespace quiventra {

class AppModel;
class DeleteAccountModel;
class ErrorSection;
class GlassButton;
class GlassField;
class GlassSymbolLabel;

// The content of the account-deletion sheet: what is lost, the master password, the error of the
// last attempt, and "Delete Account Permanently", which only asks for a final confirmation; its
// "Delete Everything" sends the request.
class DeleteAccountView : public GlassForm {
    Q_OBJECT

public:
    explicit DeleteAccountView(AppModel& app, QWidget* parent = nullptr);

    DeleteAccountModel& model() const { return *m_model; }
    GlassField* passwordField() const { return m_password; }
    GlassButton* submitButton() const { return m_submit; }
    // The error row's label; hidden with its section while there is no error.
    GlassSymbolLabel* errorLabel() const;
    // The open confirmation, if any.
    AlertDialog* confirmation() const { return m_confirm.get(); }

private:
    void refresh();

    DeleteAccountModel* m_model;
    GlassField* m_password;
    ErrorSection* m_error;
    GlassButton* m_submit;
    SheetSlot<AlertDialog> m_confirm;
};

} // namespace quiventra
