#pragma once

#include "App/screens/auth/AuthModel.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class QLayout;

namespace quiventra {

class AppModel;
class AuthForm;
class GlassPanel;
class NoticeRow;
class ServerSection;
class VerifyEmailView;

// The screen of the signed-out engine: sign-in and account creation on the chosen server, and the
// e-mail confirmation in the same panel when the server asks for it. It never navigates itself: a
// successful sign-in unlocks the engine, and the root view moves on. Return is the default action of
// the panel shown (submit, back to sign-in on the closed panel, confirm on the confirmation), Escape
// leaves the confirmation.
class AuthView : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 440;

    explicit AuthView(AppModel& app, QWidget* parent = nullptr);

    AuthModel& model() const { return *m_model; }
    // The confirmation screen while the panel shows it.
    VerifyEmailView* verifyEmailView() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* makeHeader();
    QWidget* makeClosedPanel();
    void refresh();
    void showPanel(AuthModel::Panel panel);
    void focus(AuthModel::Field target);

    AppModel& m_app;
    AuthModel* m_model;
    QWidget* m_signedOut;
    NoticeRow* m_signedOutText;
    GlassPanel* m_panel;
    AuthForm* m_form;
    QWidget* m_closed;
    QVBoxLayout* m_closedFoot;
    ServerSection* m_server;
    QPointer<VerifyEmailView> m_verify;
    bool m_appeared = false;
};

} // namespace quiventra
