#include "App/desktop/AlertPresenter.h"

#include "App/model/AppModel.h"

#include <QPushButton>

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

AlertPresenter::AlertPresenter(AppModel& app, QWidget& host) : m_alerts(app), m_host(host) {
    VaultClient& vault = app.vault();
    connect(&vault, &VaultClient::noticeChanged, this, &AlertPresenter::refresh);
    connect(&vault, &VaultClient::recoveryCodesRemainingChanged, this, &AlertPresenter::refresh);
    connect(&app, &AppModel::offerBiometricsChanged, this, &AlertPresenter::refresh);
}

AlertPresenter::~AlertPresenter() {
    close();
}

void AlertPresenter::refresh() {
    if (m_alert && m_alertKind) {
        if (!m_alerts.isDue(*m_alertKind))
            close();
        else if (*m_alertKind == AppAlerts::Kind::syncNotice)
            m_alert->setInformativeText(m_alerts.message(*m_alertKind));
    }
    if (m_alert || !m_host.isVisible())
        return;
    if (const std::optional<AppAlerts::Kind> due = m_alerts.due())
        present(*due);
}

void AlertPresenter::present(AppAlerts::Kind kind) {
    auto* box = new QMessageBox(&m_host);
    box->setObjectName(QString::fromLatin1(alertName(kind)));
    box->setWindowTitle(QStringLiteral("Quiventra"));
    box->setWindowModality(Qt::WindowModal);
    box->setText(m_alerts.title(kind));
    box->setInformativeText(m_alerts.message(kind));
    QPushButton* turnOn = nullptr;
    if (kind == AppAlerts::Kind::biometricOffer) {
        turnOn = box->addButton(QStringLiteral("Turn On"), QMessageBox::AcceptRole);
        QPushButton* notNow = box->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
        box->setDefaultButton(turnOn);
        box->setEscapeButton(notNow);
    } else {
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    m_alert = box;
    m_alertKind = kind;
    connect(box, &QDialog::finished, this, [this, box, kind, turnOn] {
        if (m_alert != box)
            return; // closed because its condition went away
        m_alert = nullptr;
        m_alertKind.reset();
        box->deleteLater();
        if (kind != AppAlerts::Kind::biometricOffer)
            m_alerts.acknowledge(kind);
        else if (box->clickedButton() == turnOn)
            m_alerts.turnOnBiometrics();
        else
            m_alerts.declineBiometrics();
        refresh();
    });
    box->open();
}

void AlertPresenter::close() {
    QMessageBox* box = m_alert;
    m_alert = nullptr;
    m_alertKind.reset();
    if (box) {
        box->done(QDialog::Rejected);
        box->deleteLater();
    }
}

} // namespace quiventra
