#pragma once

#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"

#include <QWidget>

class QLayout;

namespace quiventra {

class AppModel;
class GlassButton;
class GlassField;
class GlassText;
class NoticeRow;
class PlainTextButton;
class UnlockModel;

// The screen of a locked vault: the master password, the biometric unlock when it is turned on and
// can be used (prompting by itself once per showing while the window is active), and the log-out
// after a confirmation. Return unlocks.
class UnlockView : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 420;

    explicit UnlockView(AppModel& app, QWidget* parent = nullptr);

    UnlockModel& model() const { return *m_model; }
    // The log-out confirmation while it is open.
    AlertDialog* logoutConfirmation() const { return m_confirmation.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* makeHeader();
    QWidget* makeForm();
    void refresh();
    void confirmLogout();

    AppModel& m_app;
    UnlockModel* m_model;
    GlassText* m_email;
    GlassField* m_password;
    NoticeRow* m_error;
    GlassButton* m_unlock;
    GlassButton* m_biometrics;
    PlainTextButton* m_logout;
    SheetSlot<AlertDialog> m_confirmation;
    bool m_appeared = false;
};

} // namespace quiventra
