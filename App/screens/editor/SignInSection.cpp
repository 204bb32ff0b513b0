/*
 * Shows the draft's username and password and writes the user's edits back to the model. Each edit
 * takes a copy of the login, changes one member and stores the whole part again. Draft and reveal
 * changes both end in refresh, which fills the fields, masks or unmasks the password and updates
 * the strength row.
 */
#include "App/screens/editor/SignInSection.h"

#include "App/design/FormActionButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassIconButton.h"
#include "App/design/StrengthMeter.h"
#include "App/screens/EditorFields.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/ItemEditorModel.h"

#include <QHBoxLayout>

namespace quiventra {

namespace {

const QString passwordNoun = QStringLiteral("password");

} // namespace

SignInSection::SignInSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QStringLiteral("Sign-in"), parent), m_model(model),
      m_username(EditorFields::textField(QStringLiteral("Username or email"),
                                         QStringLiteral("editor.username"), true)),
      m_password(
          EditorFields::textField(QStringLiteral("Password"), QStringLiteral("editor.password"), true)),
      m_eye(EditorFields::eyeButton()), m_strength(new StrengthMeter(0, QString(), std::nullopt)),
      m_generate(
          new FormActionButton(QStringLiteral("Generate Password…"), QStringLiteral("wand.and.stars"))) {
    // The rows appear in the order they are added: username, password with its eye, strength,
    // generator button.
    addRow(new EditorRow(QStringLiteral("Username"), m_username));
    auto* password = new QWidget;
    auto* passwordRow = new QHBoxLayout(password);
    passwordRow->setContentsMargins(0, 0, 0, 0);
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_eye, 0, Qt::AlignVCenter);
    addRow(new EditorRow(QStringLiteral("Password"), password));
    m_password->setAccessibleName(QStringLiteral("Password"));
    // Made with a score of 0 and no label; refresh sets real values or hides the row before the
    // constructor ends.
    addRow(m_strength);
    m_generate->setObjectName(QStringLiteral("editor.generate"));
    auto* generate = new QWidget;
    auto* generateRow = new QHBoxLayout(generate);
    generateRow->setContentsMargins(0, 0, 0, 0);
    generateRow->addWidget(m_generate);
    generateRow->addStretch();
    addRow(generate);

    // textEdited fires for the user's typing and not for setText, so refresh can fill the field
    // without causing another edit. Starting from the current login keeps the password, websites
    // and key as they are.
    connect(m_username, &QLineEdit::textEdited, this, [this](const QString& text) {
        LoginData login = m_model.login();
        login.username = text;
        m_model.setLogin(std::move(login));
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        LoginData login = m_model.login();
        login.password = text;
        m_model.setLogin(std::move(login));
    });
    // The eye changes only the model's flag; the field and the icon follow through revealChanged,
    // as they do when a generated password is taken.
    connect(m_eye, &QAbstractButton::clicked, this,
            [this] { m_model.setShowPassword(!m_model.showPassword()); });
    connect(m_generate, &QAbstractButton::clicked, this, [this] { m_model.setShowGenerator(true); });
    connect(&m_model, &ItemEditorModel::draftChanged, this, &SignInSection::refresh);
    connect(&m_model, &ItemEditorModel::revealChanged, this, &SignInSection::refresh);
    refresh();
}

void SignInSection::refresh() {
    const LoginData login = m_model.login();
    EditorFields::show(*m_username, login.username);
    EditorFields::show(*m_password, login.password);
    EditorFields::reveal(*m_password, m_model.showPassword());
    EditorFields::setEye(*m_eye, m_model.showPassword(), passwordNoun);
    // There is no strength for an empty password. The meter then keeps its last values, but its
    // row is hidden, so they are not seen.
    const std::optional<PasswordStrength> strength = m_model.passwordStrength();
    if (strength)
        m_strength->setStrength(strength->score, strength->label, std::nullopt);
    setRowVisible(m_strength, strength.has_value());
}

} // namespace quiventra
