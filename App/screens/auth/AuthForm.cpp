/*
 * Shows the sign-in and account creation form as a view of AuthModel. The widgets of both modes
 * are built once, and switching modes only shows or hides them. Edits and clicks go to the model,
 * whose changed signal runs refresh(), which copies the model's state back into every widget. The
 * form keeps a reference to the model, so the model must outlive it.
 */
#include "App/screens/auth/AuthForm.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassText.h"
#include "App/design/InputField.h"
#include "App/design/StrengthMeter.h"
#include "App/screens/FieldReturn.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/auth/KeychainWaitLine.h"
#include "QuiventraKit/engine/VaultError.h"

#include <QVBoxLayout>

namespace quiventra {

namespace {

// Installs the layout on the owner, which must not have one yet, and removes the default margins
// so that nested stacks line up with their surroundings.
QVBoxLayout* stackOf(QWidget* owner, int spacing) {
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

} // namespace

AuthForm::AuthForm(AuthModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    QVBoxLayout* form = stackOf(this, 20);
    // Each segment carries its mode as a QVariant; the selected handler below unpacks it, and
    // refresh() wraps the model's mode the same way.
    m_mode = new GlassSegmented(
        {{QVariant::fromValue(AuthModel::Mode::signIn), QStringLiteral("Sign In")},
         {QVariant::fromValue(AuthModel::Mode::create), QStringLiteral("Create Account")}});
    m_mode->setObjectName(QStringLiteral("auth.mode"));
    form->addWidget(m_mode);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(14);
    m_email =
        makeField(QStringLiteral("auth.email"), QStringLiteral("Email"), AuthModel::Field::email, false);
    m_email->setPlaceholderText(VaultError::exampleMailbox());
    fields->addLayout(new InputField(QStringLiteral("Email"), m_email));
    m_password = makeField(QStringLiteral("auth.password"), QStringLiteral("Master password"),
                           AuthModel::Field::password, true);
    fields->addLayout(new InputField(QStringLiteral("Master password"), m_password));
    // These values are placeholders: refresh() sets real ones before it shows the meter.
    m_strength = new StrengthMeter(0, QString(), std::nullopt);
    fields->addWidget(m_strength);
    m_confirm = makeField(QStringLiteral("auth.confirm"), QStringLiteral("Confirm master password"),
                          AuthModel::Field::confirm, true);
    m_confirm->setPlaceholderText(QStringLiteral("Type it again"));
    m_confirmField = new InputField(QStringLiteral("Confirm master password"), m_confirm);
    fields->addLayout(m_confirmField);

    // The code field and its hint share one widget so that a single setVisible call covers both.
    m_invite = new QWidget;
    QVBoxLayout* invite = stackOf(m_invite, 8);
    m_inviteCode = makeField(QStringLiteral("auth.invite"), QStringLiteral("Invite code"),
                             AuthModel::Field::invite, false);
    m_inviteCode->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
    m_inviteCode->setFont(GlassFonts::mono(TextStyle::body));
    invite->addLayout(new InputField(QStringLiteral("Invite code"), m_inviteCode));
    auto* hint = new GlassText(QStringLiteral("This server is invite-only. Enter the code from your invite."),
                               GlassFonts::sans(TextStyle::caption), GlassToken::t3);
    hint->setContentsMargins(2, 0, 0, 0);
    invite->addWidget(hint);
    fields->addWidget(m_invite);

    m_code = makeField(QStringLiteral("auth.code"), QStringLiteral("Two-factor code"), AuthModel::Field::code,
                       false);
    m_code->setPlaceholderText(QStringLiteral("6-digit code or recovery code"));
    m_codeField = new InputField(QStringLiteral("Two-factor code"), m_code);
    fields->addLayout(m_codeField);
    // Until this call the field layout has no parent widget, and neither do the widgets in it.
    // Adding it to the form makes them the form's children, which has to happen before refresh()
    // shows any of them, since a widget shown without a parent opens as a window of its own.
    form->addLayout(fields);

    m_error = new NoticeRow(QStringLiteral("exclamationmark.triangle.fill"), GlassToken::dangerText,
                            GlassFonts::sans(TextStyle::subheadline));
    m_error->setObjectName(QStringLiteral("auth.error"));
    form->addWidget(m_error);
    // The label is left empty because it depends on the mode; refresh() sets it.
    m_submit = new GlassButton(QString(), GlassButton::Kind::primary, false, true);
    m_submit->setObjectName(QStringLiteral("auth.submit"));
    // The button is passed along with the form's layout and is not added to it separately in this
    // constructor.
    m_keychainWait = addWithKeychainWaitLine(*form, m_submit, QStringLiteral("auth.keychainWait"));
    m_createNote =
        new GlassText(QStringLiteral("Your master password never leaves this device, and it cannot "
                                     "be reset. If you forget it, nobody — including the server — "
                                     "can recover your vault."),
                      GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
    form->addWidget(m_createNote);
    m_closedNote = new GlassText(QStringLiteral("This server isn't accepting new accounts."),
                                 GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
    m_closedNote->setObjectName(QStringLiteral("auth.signupClosed"));
    m_closedNote->setAlignment(Qt::AlignHCenter);
    form->addWidget(m_closedNote);
    // Left empty here and not touched by refresh(), so whatever is put in it shows in both modes.
    m_foot = new QVBoxLayout;
    m_foot->setContentsMargins(0, 0, 0, 0);
    form->addLayout(m_foot);

    connect(m_mode, &GlassSegmented::selected, &m_model,
            [this](const QVariant& value) { m_model.setMode(value.value<AuthModel::Mode>()); });
    // textEdited fires for the user's edits only, not for setText, so the values refresh() writes
    // back do not return to the model as new input.
    connect(m_email, &QLineEdit::textEdited, &m_model, &AuthModel::setEmail);
    connect(m_password, &QLineEdit::textEdited, &m_model, &AuthModel::setPassword);
    connect(m_confirm, &QLineEdit::textEdited, &m_model, &AuthModel::setConfirm);
    connect(m_inviteCode, &QLineEdit::textEdited, &m_model, &AuthModel::setInviteCode);
    connect(m_code, &QLineEdit::textEdited, &m_model, &AuthModel::setCode);
    connect(m_submit, &QAbstractButton::clicked, &m_model, &AuthModel::submit);
    // With the form as the receiver, Qt drops this connection when the form is destroyed, even if
    // the model lives on.
    connect(&m_model, &AuthModel::changed, this, &AuthForm::refresh);
    // Has to come last: it uses the widgets created above and brings the form to the model's
    // present state before the first change is signalled.
    refresh();
}

// Masked fields get the password echo mode, the others are set to verbatim. The field has no
// parent yet; the layout it is added to provides one.
GlassField* AuthForm::makeField(const QString& identifier, const QString& label, AuthModel::Field target,
                                bool secure) {
    auto* field = new GlassField;
    field->setObjectName(identifier);
    field->setAccessibleName(label);
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    else
        field->setVerbatim();
    // The model decides what Return does in this field, and its answer tells the filter whether
    // the key was taken. The captured form outlives the filter, which belongs to a field inside
    // it.
    FieldReturn::handle(field, [this, target] { return m_model.returnPressed(target); });
    return field;
}

// Returns null for the targets that have no widget in this form, so callers must check the result.
GlassField* AuthForm::field(AuthModel::Field target) const {
    switch (target) {
    case AuthModel::Field::email:
        return m_email;
    case AuthModel::Field::password:
        return m_password;
    case AuthModel::Field::confirm:
        return m_confirm;
    case AuthModel::Field::invite:
        return m_inviteCode;
    case AuthModel::Field::code:
        return m_code;
    case AuthModel::Field::server:
    case AuthModel::Field::none:
        return nullptr;
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new enumerator is not handled.
    return nullptr;
}

// Reads the model through a const reference, so a refresh cannot call the model's setters
// directly. It sets every widget from scratch and does not depend on what changed or on the
// previous mode.
void AuthForm::refresh() {
    const AuthModel& model = m_model;
    const bool creating = model.mode() == AuthModel::Mode::create;
    m_mode->setSelection(QVariant::fromValue(model.mode()));
    m_mode->setVisible(model.showsModePicker());
    m_mode->setEnabled(!model.busy());

    // Only what the model emptied is written back; typing is never interrupted.
    const auto show = [](GlassField* field, const QString& text) {
        // If the user types "ab" and the model stores "ab", the texts are equal and the cursor
        // stays put. If the model then clears its copy, "" differs from "ab" and the field is
        // emptied.
        if (field->text() != text)
            field->setText(text);
    };
    show(m_email, model.email());
    show(m_password, model.password());
    show(m_confirm, model.confirm());
    show(m_inviteCode, model.inviteCode());
    show(m_code, model.code());
    m_password->setPlaceholderText(model.passwordPlaceholder());

    // No strength means no meter: it is hidden with its last values, which are replaced before it
    // appears again.
    const std::optional<PasswordStrength> strength = model.strength();
    if (strength)
        m_strength->setStrength(strength->score, strength->label, std::nullopt);
    m_strength->setVisible(strength.has_value());
    m_confirmField->setVisible(creating);
    // The invite code belongs to account creation and the two-factor code to signing in, so at
    // most one of them shows. A need the model reports for the other mode has no effect on the
    // form.
    m_invite->setVisible(creating && model.needsInvite());
    m_codeField->setVisible(!creating && model.needsCode());

    // Without an error the text is emptied as well as hidden, so neither the row nor its
    // accessible name keeps an old message.
    m_error->setText(model.errorText().value_or(QString()));
    m_error->setVisible(model.errorText().has_value());
    m_submit->setText(creating ? QStringLiteral("Create Account") : QStringLiteral("Sign In"));
    // Whether a submit is possible is the model's decision alone; the form checks no field itself.
    m_submit->setEnabled(model.canSubmit());
    m_submit->setBusy(model.busy());
    m_keychainWait->setVisible(model.showsKeychainWait());
    m_createNote->setVisible(creating);
    // Shown while signing in only, so a closed policy brings up no such note in creation mode,
    // where the master password note stands instead.
    m_closedNote->setVisible(!creating && model.isPolicyClosed());
}

} // namespace quiventra
