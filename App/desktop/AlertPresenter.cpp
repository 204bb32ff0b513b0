/*
 * Turns the alerts that are due into dialogs over the host, one at a time. The model's signals and
 * each answer lead to refresh(), which first closes or updates the open alert and then, if none is
 * open, presents the next. m_alertKind goes with the open alert and tells refresh() whose
 * condition to check again.
 */
#include "App/desktop/AlertPresenter.h"

#include "App/model/AppModel.h"

namespace quiventra {

namespace {

const char* alertName(AppAlerts::Kind kind) {
    switch (kind) {
    case AppAlerts::Kind::syncNotice:
        return "alert.syncNotice";
    case AppAlerts::Kind::recoveryCodes:
        return "alert.recoveryCodes";
    case AppAlerts::Kind::biometricOffer:
        return "alert.biometricOffer";
    }
    return "";
}

} // namespace

AlertPresenter::AlertPresenter(AppModel& app, QWidget& host)
    : m_alerts(app), m_host(host), m_alert(app.vault(), SheetLifetime::always) {
    VaultClient& vault = app.vault();
    connect(&vault, &VaultClient::noticeChanged, this, &AlertPresenter::refresh);
    connect(&vault, &VaultClient::recoveryCodesRemainingChanged, this, &AlertPresenter::refresh);
    connect(&app, &AppModel::offerBiometricsChanged, this, &AlertPresenter::refresh);
}

AlertPresenter::~AlertPresenter() {
    m_alert.dismiss();
}

void AlertPresenter::refresh() {
    if (AlertDialog* open = m_alert.get(); open && m_alertKind) {
        if (!m_alerts.isDue(*m_alertKind)) {
            m_alert.dismiss(); // its condition went away: nothing to answer
            m_alertKind.reset();
        } else if (*m_alertKind == AppAlerts::Kind::syncNotice) {
            open->setMessage(m_alerts.message(*m_alertKind));
        }
    }
    // With the host hidden the alert stays due but unopened. Nothing here notices the host being
    // shown, so a later refresh() has to present it.
    if (m_alert.get() || !m_host.isVisible())
        return;
    if (const std::optional<AppAlerts::Kind> due = m_alerts.due())
        present(*due);
}

void AlertPresenter::present(AppAlerts::Kind kind) {
    const bool offer = kind == AppAlerts::Kind::biometricOffer;
    AlertDialog* alert =
        AlertDialog::makeAlert(QString::fromLatin1(alertName(kind)),
                               {m_alerts.title(kind), m_alerts.message(kind),
                                offer ? QStringLiteral("Turn On") : QStringLiteral("OK")},
                               offer ? std::optional(QStringLiteral("Not Now")) : std::nullopt, &m_host);
    m_alertKind = kind;
    // The slot deletes the alert only later: its answer can still be read.
    m_alert.present(alert, [this, kind, alert] { answered(kind, alert->result() == QDialog::Accepted); });
}

void AlertPresenter::answered(AppAlerts::Kind kind, bool confirmed) {
    // Cleared before the model is told: a change it signals enters refresh() at once, which must
    // not take the answered alert for one still waiting.
    m_alertKind.reset();
    // Only the biometric offer has two answers; the other kinds are acknowledged however they were
    // closed.
    if (kind != AppAlerts::Kind::biometricOffer)
        m_alerts.acknowledge(kind);
    else if (confirmed)
        m_alerts.turnOnBiometrics();
    else
        m_alerts.declineBiometrics();
    refresh();
}

} // namespace quiventra
