#pragma once

#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"
#include "App/screens/settings/LeaveGuard.h"

#include <QWidget>
#include <functional>

namespace quiventra {

class AppModel;
class ErrorSection;
class GlassButton;
class GlassField;
class GlassForm;
class GlassSection;
class TwoFactorModel;

// The two-factor sign-in pane of the Security tab: its setup, recovery codes and switching off.
// Shown only while the vault is unlocked; made anew each time it reappears. Its rules are those of
// TwoFactorModel; it empties itself when the vault leaves the unlocked state.
class TwoFactorView : public QWidget, public LeaveGuard {
    Q_OBJECT

public:
    explicit TwoFactorView(AppModel& model, QWidget* parent = nullptr);

    TwoFactorModel& model() const { return *m_model; }

    // Whether the pane may go now without losing anything: false while it shows recovery codes
    // that the user has not confirmed with "I Saved Them".
    bool canLeave() const;
    // For the host, before it switches panes or tabs or closes the window: runs `leave` at once when
    // canLeave(); otherwise asks in a window-modal confirmation ("twofactor.leaveQuestion") and runs
    // `leave` only when the user chooses to leave without the codes, which are then dropped.
    // "Cancel" keeps the pane as it was, `leave` is not run and `stay` is. Asked again while the
    // question is open, the newer request replaces the older, whose `stay` then runs. A lock closes
    // the question as its Cancel does.
    void confirmLeave(std::function<void()> leave, std::function<void()> stay = {});
    // The open question, if any.
    AlertDialog* leaveQuestion() const;
    // The settings window's form of the same: true when the pane may be left now; otherwise false,
    // and the question is asked as by confirmLeave().
    bool mayLeave(std::function<void()> leave, std::function<void()> stay) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildOff();
    void buildSetup();
    void buildOn();
    // The sections that show the setup and the codes are made anew whenever those change.
    void rebuildSetupKey();
    void rebuildCodes();
    void refresh();

    AppModel& m_app;
    TwoFactorModel* m_model;
    GlassForm* m_form;
    GlassSection* m_notice;
    QWidget* m_offPage;
    QWidget* m_setupPage;
    QWidget* m_codesPage;
    QWidget* m_onPage;
    ErrorSection* m_error;
    QWidget* m_setupKey = nullptr;
    QWidget* m_codes = nullptr;
    QString m_shownSecret;
    QStringList m_shownCodes;
    GlassButton* m_begin;
    GlassField* m_enableCode;
    GlassField* m_enablePassword;
    GlassButton* m_enable;
    GlassField* m_disablePassword;
    GlassField* m_disableCode;
    GlassButton* m_disable;
    SheetSlot<AlertDialog> m_leaveQuestion;
    std::function<void()> m_leave;
    std::function<void()> m_stay;
};

} // namespace quiventra
