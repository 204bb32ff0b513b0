/*
 * Builds the rows and footers for both account situations once, then shows the set that fits the
 * vault's state. Typing goes to the ServerSettingsModel, whose changed signal leads to refresh, as
 * do the vault's signals; refresh copies model and vault values into the widgets. The model takes
 * the engine's address again when the section is shown, or the vault changes state, while logged
 * out.
 */
#include "App/screens/settings/ServerSettingsSection.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassText.h"
#include "App/model/AppModel.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/settings/ServerSettingsModel.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace quiventra {

namespace {

constexpr int fieldWidth = 300;

GlassText* footerText(const QString& text) {
    return new GlassText(text, GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
}

} // namespace

ServerSettingsSection::ServerSettingsSection(AppModel& app, QWidget* parent)
    : GlassSection(QStringLiteral("Sync Server"), parent), m_app(app),
      m_model(new ServerSettingsModel(app, this)), m_field(new GlassField),
      m_save(GlassButton::formButton(QStringLiteral("Save Server Address"), false)),
      m_confirmLogout(app.vault(), SheetLifetime::whileSignedIn) {
    m_field->setObjectName(QStringLiteral("server.field"));
    m_field->setAccessibleName(QStringLiteral("Address"));
    m_field->setPlaceholderText(ServerSettingsModel::placeholder());
    m_field->setVerbatim();
    m_field->setMinimumWidth(fieldWidth);
    m_fieldRow = new GlassFormRow(QStringLiteral("Address"), m_field);
    m_save->setObjectName(QStringLiteral("server.save"));
    m_saveRow = new GlassFormRow(QString(), m_save);
    m_addressRow = GlassFormRow::value(QStringLiteral("Address"), QString(), true);
    m_accountRow = GlassFormRow::value(QStringLiteral("Account"), QString(), true);
    auto* logout = GlassButton::formButton(QStringLiteral("Log Out to Change Server…"), false);
    logout->setObjectName(QStringLiteral("server.logout"));
    m_logoutRow = new GlassFormRow(QString(), logout);
    // The rows stay in the section for good, in this order; refresh only switches their
    // visibility, so the stored pointers and connections remain usable.
    for (QWidget* row : {m_fieldRow, m_saveRow, m_addressRow, m_accountRow, m_logoutRow})
        addRow(row);

    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    // The message and the standing footer share a container, so refresh can hide both at once when
    // an account is signed in.
    m_loggedOutFooter = new QWidget;
    auto* loggedOutColumn = new QVBoxLayout(m_loggedOutFooter);
    loggedOutColumn->setContentsMargins(0, 0, 0, 0);
    loggedOutColumn->setSpacing(6);
    m_message = footerText(QString());
    m_message->setObjectName(QStringLiteral("server.message"));
    loggedOutColumn->addWidget(m_message);
    loggedOutColumn->addWidget(footerText(ServerSettingsModel::footer()));
    footerColumn->addWidget(m_loggedOutFooter);
    m_signedInFooter = footerText(
        QStringLiteral("To use a different server, log out first. Your vault stays on the current server."));
    footerColumn->addWidget(m_signedInFooter);
    setFooter(footer);

    // textEdited fires for the user's edits but not for setText, so what refresh writes into the
    // field does not come back to the model.
    connect(m_field, &QLineEdit::textEdited, m_model, &ServerSettingsModel::setText);
    // Return reaches save without asking canSave, so a blank text is turned down there with a
    // message.
    connect(m_field, &QLineEdit::returnPressed, m_model, &ServerSettingsModel::save);
    connect(m_save, &QAbstractButton::clicked, m_model, &ServerSettingsModel::save);
    connect(logout, &QAbstractButton::clicked, this,
            [this] { m_confirmLogout.present(AlertDialog::makeLogOut(m_app, this)); });
    connect(m_model, &ServerSettingsModel::changed, this, &ServerSettingsSection::refresh);
    VaultClient& vault = app.vault();
    connect(&vault, &VaultClient::stateChanged, this, &ServerSettingsSection::stateChanged);
    for (auto changed : {&VaultClient::serverURLChanged, &VaultClient::accountChanged})
        connect(&vault, changed, this, &ServerSettingsSection::refresh);
    m_model->load();
    // load emits changed only if the address differs from the model's text, so the first row
    // visibility is set here in any case.
    refresh();
}

// The logged-out form comes on screen with the engine's address.
void ServerSettingsSection::stateChanged() {
    if (m_app.vault().state() == VaultClient::State::loggedOut)
        m_model->load();
    // Needed even after load: with the text already equal to the engine's address no signal comes,
    // yet the other rows must appear.
    refresh();
}

void ServerSettingsSection::showEvent(QShowEvent* event) {
    GlassSection::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; skipping them keeps a half-typed address.
    if (!event->spontaneous() && m_app.vault().state() == VaultClient::State::loggedOut)
        m_model->load();
}

void ServerSettingsSection::refresh() {
    const VaultClient& vault = m_app.vault();
    const bool loggedOut = vault.state() == VaultClient::State::loggedOut;
    // After a keystroke the two texts are already equal. Writing anyway would send the cursor to
    // the end while the user edits in the middle.
    if (m_field->text() != m_model->text())
        m_field->setText(m_model->text());
    m_save->setEnabled(m_model->canSave());
    m_message->setText(m_model->message().value_or(QString()));
    m_message->setVisible(m_model->message().has_value());
    m_addressRow->valueLabel()->setText(vault.serverURL().toString());
    m_accountRow->valueLabel()->setText(vault.account() ? vault.account()->email : QString());
    for (QWidget* row : {m_fieldRow, m_saveRow})
        setRowVisible(row, loggedOut);
    for (QWidget* row : {m_addressRow, m_logoutRow})
        setRowVisible(row, !loggedOut);
    // The account is optional, so the row also waits for a value rather than showing an empty one.
    setRowVisible(m_accountRow, !loggedOut && vault.account().has_value());
    m_loggedOutFooter->setVisible(loggedOut);
    m_signedInFooter->setVisible(!loggedOut);
}

} // namespace quiventra
