#pragma once

#include "App/screens/auth/AuthModel.h"

#include <QWidget>

class QVBoxLayout;

namespace quiventra {

class GlassButton;
class GlassField;
class GlassSegmented;
class GlassText;
class InputField;
class NoticeRow;
class StrengthMeter;

// The sign-in and create-account form of the sign-in screen: the mode picker, the fields of the
// mode, the error line, the submit button and the notes under it. The server section is laid at its
// foot by the screen. Bound to the screen's model; each field handles its own Return.
class AuthForm : public QWidget {
    Q_OBJECT

public:
    explicit AuthForm(AuthModel& model, QWidget* parent = nullptr);

    // Where the screen lays the server section.
    QVBoxLayout* foot() const { return m_foot; }
    // The field of a focus target; none for the server field, which the section holds.
    GlassField* field(AuthModel::Field target) const;

private:
    GlassField* makeField(const QString& identifier, const QString& label, AuthModel::Field target,
                          bool secure);
    void refresh();

    AuthModel& m_model;
    GlassSegmented* m_mode;
    GlassField* m_email;
    GlassField* m_password;
    StrengthMeter* m_strength;
    InputField* m_confirmField;
    GlassField* m_confirm;
    QWidget* m_invite;
    GlassField* m_inviteCode;
    InputField* m_codeField;
    GlassField* m_code;
    NoticeRow* m_error;
    GlassButton* m_submit;
    GlassText* m_keychainWait;
    GlassText* m_createNote;
    GlassText* m_closedNote;
    QVBoxLayout* m_foot;
};

} // namespace quiventra
