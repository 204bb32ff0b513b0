/*
 * Puts the account page together once and then only shows, hides and enables its parts as the
 * vault changes. Every vault signal leads to the same refresh, which derives the whole page from
 * the current state, so the order of signals does not matter. The buttons act through the app
 * model or open a dialog held in a slot, and each slot has its own rule for when the dialog must
 * close.
 */
#include "App/screens/settings/AccountSettingsTab.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/design/GlassText.h"
#include "App/model/AppModel.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/settings/AboutSection.h"
#include "App/screens/settings/AccountSummary.h"
#include "App/screens/settings/AccountSummarySection.h"
#include "App/screens/settings/DeleteAccountSheet.h"

namespace quiventra {

namespace {

GlassButton* actionButton(const QString& title, const QString& systemImage, bool destructive,
                          const char* name) {
    GlassButton* button = GlassButton::formButton(title, destructive);
    button->setSystemImage(systemImage);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The two slots differ on purpose. Logging out is offered while the vault is locked as well, so
// its confirmation is tied to being signed in, while the deletion sheet keeps the slot's default
// lifetime.
AccountSettingsTab::AccountSettingsTab(AppModel& app, QWidget* parent)
    : GlassForm(false, parent), m_app(app), m_notSignedIn(new GlassSection(QString())),
      m_serverRow(GlassFormRow::value(QStringLiteral("Server"), QString())),
      m_summary(new AccountSummarySection(app)), m_actions(new GlassSection(QString())),
      m_lock(actionButton(QStringLiteral("Lock Now"), QStringLiteral("lock.fill"), false, "settings.lock")),
      m_logout(actionButton(QStringLiteral("Log Out…"), QStringLiteral("rectangle.portrait.and.arrow.right"),
                            false, "settings.logout")),
      m_delete(actionButton(QStringLiteral("Delete Account…"), QStringLiteral("trash"), true,
                            "settings.deleteAccount")),
      m_footer(new GlassText(QString(), GlassFonts::sans(TextStyle::footnote), GlassToken::t3)),
      m_confirmLogout(app.vault(), SheetLifetime::whileSignedIn), m_deleteSheet(app.vault()) {
    m_notSignedIn->addRow(new GlassSymbolLabel(QStringLiteral("Not signed in"),
                                               QStringLiteral("person.crop.circle.badge.questionmark"),
                                               GlassToken::t3));
    m_notSignedIn->addRow(m_serverRow);
    addSection(m_notSignedIn);
    addSection(m_summary);
    for (GlassButton* button : {m_lock, m_logout, m_delete})
        m_actions->addRow(new GlassFormRow(QString(), button));
    m_actions->setFooter(m_footer);
    addSection(m_actions);
    addSection(new AboutSection);

    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_app.lock(); });
    connect(m_logout, &QAbstractButton::clicked, this,
            [this] { m_confirmLogout.present(AlertDialog::makeLogOut(m_app, this)); });
    connect(m_delete, &QAbstractButton::clicked, this, &AccountSettingsTab::openDeleteSheet);
    VaultClient& vault = app.vault();
    connect(&vault, &VaultClient::stateChanged, this, &AccountSettingsTab::refresh);
    connect(&vault, &VaultClient::serverURLChanged, this, &AccountSettingsTab::refresh);
    // The signals report only later changes, so the first state is drawn by hand.
    refresh();
}

// Does nothing while a sheet is already open, so a second request cannot replace one that is being
// filled in. The state is tested here as well as in refresh, so opening does not rest on the
// button being disabled.
void AccountSettingsTab::openDeleteSheet() {
    // The sheet holds a typed master password: like every sheet, it never outlives the unlocked state.
    if (m_deleteSheet.get() || m_app.vault().state() != VaultClient::State::unlocked)
        return;
    m_deleteSheet.present(new DeleteAccountSheet(m_app, this));
}

// Logged out, only the "Not signed in" section and the About facts show. In any other state the
// summary and the actions take its place; unless that state is unlocked, "Lock Now" and "Delete
// Account…" are disabled and the footer says why. "Log Out…" is not touched here, so it stays
// usable whenever its section shows.
void AccountSettingsTab::refresh() {
    const VaultClient& vault = m_app.vault();
    const VaultClient::State state = vault.state();
    const bool loggedOut = state == VaultClient::State::loggedOut;
    // Set in every state, so the row is already right when its hidden section appears.
    m_serverRow->valueLabel()->setText(vault.serverURL().toString());
    m_notSignedIn->setVisible(loggedOut);
    m_summary->setVisible(!loggedOut);
    m_actions->setVisible(!loggedOut);
    m_lock->setEnabled(AccountSummary::canLockOrDelete(state));
    m_delete->setEnabled(AccountSummary::canLockOrDelete(state));
    const std::optional<QString> footer = AccountSummary::actionsFooter(state);
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

} // namespace quiventra
