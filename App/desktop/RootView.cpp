#include "App/desktop/RootView.h"

#include "App/model/AppModel.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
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

QPropertyAnimation* fadeAnimation(QWidget* screen, qreal from, qreal to, QObject* parent) {
    auto* effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(from);
    screen->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", parent);
    animation->setDuration(int(RootView::crossFadeDuration.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

} // namespace

RootView::RootView(AppModel& app, Screens screens, QWidget* parent)
    : QWidget(parent), m_app(app), m_screens(std::move(screens)), m_alerts(app) {
    setObjectName(QStringLiteral("root"));
    replaceScreen(false);
    VaultClient& vault = m_app.vault();
    connect(&vault, &VaultClient::stateChanged, this, &RootView::stateChanged);
    connect(&vault, &VaultClient::noticeChanged, this, &RootView::refreshAlerts);
    connect(&vault, &VaultClient::recoveryCodesRemainingChanged, this, &RootView::refreshAlerts);
    connect(&m_app, &AppModel::offerBiometricsChanged, this, &RootView::refreshAlerts);
}

RootView::~RootView() {
    closeAlert();
}

// Only changes after the view was made come here, never the state it was made with.
void RootView::stateChanged() {
    if (m_app.vault().state() == VaultClient::State::loggedOut)
        m_app.resetBiometricOffer();
    replaceScreen(isVisible());
}

QWidget* RootView::makeScreen(VaultClient::State state) {
    switch (state) {
    case VaultClient::State::loggedOut:
        return m_screens.signIn(this);
    case VaultClient::State::locked:
        return m_screens.unlock(this);
    case VaultClient::State::unlocked:
        return m_screens.vault(this);
    }
    return nullptr;
}

void RootView::replaceScreen(bool animated) {
    finishCrossFade();
    QWidget* leaving = m_current;
    m_current = makeScreen(m_app.vault().state());
    m_current->setGeometry(rect());
    m_current->show();
    if (m_toastOverlay)
        m_toastOverlay->raise();
    if (!leaving)
        return;
    // What the leaving screen holds goes now; only its picture fades.
    for (QDialog* dialog : leaving->findChildren<QDialog*>())
        dialog->reject();
    leaving->setEnabled(false);
    if (!animated) {
        discard(leaving);
        return;
    }
    m_leaving = leaving;
    m_crossFade = new QParallelAnimationGroup(this);
    m_crossFade->setObjectName(QStringLiteral("root.crossFade"));
    m_crossFade->addAnimation(fadeAnimation(m_current, 0.0, 1.0, m_crossFade));
    m_crossFade->addAnimation(fadeAnimation(leaving, 1.0, 0.0, m_crossFade));
    connect(m_crossFade, &QAbstractAnimation::finished, this, &RootView::finishCrossFade);
    m_crossFade->start();
}

void RootView::finishCrossFade() {
    if (!m_crossFade)
        return;
    QParallelAnimationGroup* crossFade = m_crossFade;
    m_crossFade = nullptr;
    crossFade->stop();
    crossFade->deleteLater();
    if (m_current)
        m_current->setGraphicsEffect(nullptr);
    discard(m_leaving);
    m_leaving = nullptr;
}

void RootView::discard(QWidget* screen) {
    if (!screen)
        return;
    screen->hide();
    screen->deleteLater();
}

void RootView::rebuildScreen() {
    replaceScreen(false);
}

void RootView::setToastOverlay(QWidget* overlay) {
    delete m_toastOverlay;
    m_toastOverlay = overlay;
    overlay->setParent(this);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
}

void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void RootView::layOut() {
    for (QWidget* child : {m_current.data(), m_leaving.data(), m_toastOverlay.data()})
        if (child)
            child->setGeometry(rect());
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshAlerts();
}

// One alert at a time, and only while the window shows; each stays while its condition holds.
void RootView::refreshAlerts() {
    if (m_alert && m_alertKind) {
        if (!m_alerts.isDue(*m_alertKind))
            closeAlert();
        else if (*m_alertKind == AppAlerts::Kind::syncNotice)
            m_alert->setInformativeText(m_alerts.message(*m_alertKind));
    }
    if (m_alert || !isVisible())
        return;
    if (const std::optional<AppAlerts::Kind> due = m_alerts.due())
        presentAlert(*due);
}

void RootView::presentAlert(AppAlerts::Kind kind) {
    auto* box = new QMessageBox(this);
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
    // Acts on the alert that was opened, whatever is due by the time it closes.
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
        refreshAlerts();
    });
    box->open();
}

void RootView::closeAlert() {
    QMessageBox* box = m_alert;
    m_alert = nullptr;
    m_alertKind.reset();
    if (box) {
        box->done(QDialog::Rejected);
        box->deleteLater();
    }
}

} // namespace quiventra
