/*
 * Shows the account's address, server and sync status, with a button to sync. All vault signals
 * lead to refresh, which reads everything again instead of tracking single changes. The age of the
 * last sync grows without any signal, so a timer chain also calls refresh; showEvent starts that
 * chain and hideEvent ends it.
 */
#include "App/screens/settings/AccountSummarySection.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/model/AppModel.h"
#include "App/screens/settings/AccountSummary.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace quiventra {

AccountSummarySection::AccountSummarySection(AppModel& app, QWidget* parent)
    : GlassSection(QStringLiteral("Account"), parent), m_app(app),
      m_emailRow(GlassFormRow::value(QStringLiteral("Email"), QString())),
      m_serverRow(GlassFormRow::value(QStringLiteral("Server"), QString())),
      m_lastSynced(new GlassLabel(QString(), GlassFonts::sans(TextStyle::body), GlassToken::t3)),
      m_syncing(new GlassLoadingRow(QString())),
      m_warningRow(
          new GlassSymbolLabel(QStringLiteral("Your session ended. Log out and sign in again to sync."),
                               QStringLiteral("exclamationmark.triangle.fill"), GlassToken::warning)),
      m_sync(GlassButton::formButton(QStringLiteral("Sync Now"), false)) {
    m_lastSynced->setObjectName(QStringLiteral("settings.lastSynced"));
    // The row is held to the size of its indicator, as it carries no text here and stands in for
    // the value.
    m_syncing->setFixedSize(static_cast<int>(GlassLoadingRow::indicatorSize),
                            static_cast<int>(GlassLoadingRow::indicatorSize));
    // Both forms of the value share one holder in the form row; refresh shows one and hides the
    // other.
    auto* lastSyncedValue = new QWidget;
    auto* valueLayout = new QHBoxLayout(lastSyncedValue);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(m_syncing);
    valueLayout->addWidget(m_lastSynced);
    m_sync->setObjectName(QStringLiteral("settings.sync"));
    m_sync->setSystemImage(QStringLiteral("arrow.triangle.2.circlepath"));
    addRow(m_emailRow);
    addRow(m_serverRow);
    addRow(new GlassFormRow(QStringLiteral("Last synced"), lastSyncedValue));
    addRow(m_warningRow);
    addRow(new GlassFormRow(QString(), m_sync));

    connect(m_sync, &QAbstractButton::clicked, this, [this] { m_app.syncNow(); });
    VaultClient& vault = app.vault();
    // The list works because these signals all have the same member pointer type. One with other
    // arguments would not fit and needs its own connect.
    for (auto changed :
         {&VaultClient::stateChanged, &VaultClient::accountChanged, &VaultClient::serverURLChanged,
          &VaultClient::isSyncingChanged, &VaultClient::lastSyncAtChanged, &VaultClient::needsSignInChanged})
        connect(&vault, changed, this, &AccountSummarySection::refresh);
    refresh();
}

// Asks isHidden, not isVisible: the latter is also false when a parent is not on screen, and the
// text would then seem empty although refresh had set it.
QString AccountSummarySection::lastSyncedText() const {
    return m_lastSynced->isHidden() ? QString() : m_lastSynced->text();
}

// Can run at any time, on screen or not. Without an account the email row is hidden and its text
// emptied, so no address from an earlier account stays behind.
void AccountSummarySection::refresh() {
    const VaultClient& vault = m_app.vault();
    setRowVisible(m_emailRow, vault.account().has_value());
    m_emailRow->valueLabel()->setText(vault.account() ? vault.account()->email : QString());
    m_serverRow->valueLabel()->setText(vault.serverURL().toString());
    const std::optional<QString> lastSynced =
        AccountSummary::lastSynced(vault.isSyncing(), vault.lastSyncAt(), m_app.now());
    m_lastSynced->setText(lastSynced.value_or(QString()));
    // Driven by the same value in opposite directions, so exactly one of text and spinner is set
    // to show.
    m_lastSynced->setVisible(lastSynced.has_value());
    m_syncing->setVisible(!lastSynced.has_value());
    setRowVisible(m_warningRow, vault.needsSignIn());
    m_sync->setEnabled(AccountSummary::canSync(vault.state(), vault.isSyncing(), vault.needsSignIn()));
}

// Refreshes before starting the timer, since the age shown may be long out of date after a time
// hidden.
void AccountSummarySection::showEvent(QShowEvent* event) {
    GlassSection::showEvent(event);
    refresh();
    scheduleRedraw();
}

void AccountSummarySection::hideEvent(QHideEvent* event) {
    GlassSection::hideEvent(event);
    // Lets go of the pending timer, so the text is not worked out again for a hidden section.
    m_redraw.reset();
}

// Each shot refreshes and then sets up the next, so the text is worked out about 30, 60 and 90
// seconds after showing, and so on. Storing the new timer in m_redraw replaces the old one, which
// leaves a single chain even if showEvent comes twice.
void AccountSummarySection::scheduleRedraw() {
    m_redraw = m_app.timers().startSingleShot(AccountSummary::redrawInterval, [this] {
        refresh();
        scheduleRedraw();
    });
}

} // namespace quiventra
