#pragma once

#include <QWidget>

namespace quiventra {

class AppModel;
class ChangePasswordModel;
class ErrorSection;
class GlassButton;
class GlassField;
class StrengthMeter;

// The master password pane of the Security tab.
// Shown only while the vault is unlocked; made anew each time it reappears. Its rules are those of
// ChangePasswordModel; it empties itself when the vault leaves the unlocked state.
class ChangePasswordView : public QWidget {
    Q_OBJECT

public:
    explicit ChangePasswordView(AppModel& model, QWidget* parent = nullptr);

    ChangePasswordModel& model() const { return *m_model; }

private:
    void refresh();

    ChangePasswordModel* m_model;
    GlassField* m_current;
    GlassField* m_new;
    StrengthMeter* m_strength;
    GlassField* m_confirm;
    ErrorSection* m_error;
    GlassButton* m_submit;
};

} // namespace quiventra
