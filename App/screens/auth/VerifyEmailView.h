#pragma once

#include "App/screens/auth/VerifyEmailModel.h"

#include <QWidget>

namespace quiventra {

class AppModel;
class GlassButton;
class GlassField;
class GlassText;
class NoticeRow;
class PlainTextButton;

// The e-mail confirmation step inside the sign-in screen's panel: the 8-digit code from the mail,
// which submits by itself once complete, a new code after the server's waiting time, and the way back
// to the sign-in form. Return confirms, Escape goes back (not while a confirmation runs).
class VerifyEmailView : public QWidget {
    Q_OBJECT

public:
    VerifyEmailView(AppModel& app, QString email, bool emailSent, VerifyEmailModel::Handlers handlers,
                    QWidget* parent = nullptr);

    VerifyEmailModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeHeader();
    void refreshMessage();
    QWidget* makeResendRow();
    void codeEdited(const QString& text);
    void refresh();
    void refreshResend();

    VerifyEmailModel* m_model;
    GlassText* m_message = nullptr;
    NoticeRow* m_info;
    NoticeRow* m_error;
    QWidget* m_entry;
    GlassField* m_code;
    GlassButton* m_confirm;
    GlassText* m_keychainWait;
    PlainTextButton* m_resend;
    GlassButton* m_back;
    bool m_appeared = false;
};

} // namespace quiventra
