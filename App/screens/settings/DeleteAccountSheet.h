#pragma once

#include <QDialog>

namespace quiventra {

class AppModel;
class DeleteAccountView;
class GlassButton;

// The account-deletion sheet: 460 × 380, the deletion form over a bar with "Cancel" (also Escape).
// Nothing else closes it but the Account tab, once the vault leaves the unlocked state (which a
// successful deletion does). Window-modal; it deletes itself, with the typed password, when it closes.
class DeleteAccountSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int width = 460, height = 380, barPadding = 12;

    DeleteAccountSheet(AppModel& app, QWidget* parent);

    DeleteAccountView* view() const { return m_view; }
    GlassButton* cancelButton() const { return m_cancel; }

private:
    DeleteAccountView* m_view;
    GlassButton* m_cancel;
};

} // namespace quiventra
